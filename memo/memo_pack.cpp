// Pack's rebuild of a memo file. The live memos are copied, in record order, into name.$$$
// while the table is left untouched; only when that file is complete do the records get their
// new block numbers (written straight into the memo fields), and name.$$$ is renamed over the
// memo file in one step. A failure while copying (a full disk, a damaged memo) leaves the table
// and the old memo file exactly as they were.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/file_names.h"
#include "engine/pack.h"
#include "engine/record_io.h"
#include "engine/seams.h"
#include "kordin_win.h"
#include "memo/blob.h"
#include "memo/dbt_layout.h"
#include "memo/memo_file.h"
#include "memo/memo_maintenance.h"
#include "memo/memo_reference.h"

namespace kordin::memo {

namespace {

using engine::WorkArea;

constexpr int32_t kCopyPiece = 65534;

// Copies n bytes between the files; false after 640 or 680.
bool copy_bytes(HFILE from, int64_t from_offset, HFILE to, int64_t to_offset, int64_t n) {
  std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(n, kCopyPiece)));
  for (int64_t done = 0; done < n;) {
    const auto piece = static_cast<int32_t>(std::min<int64_t>(n - done, kCopyPiece));
    const int32_t got = read_at(from, from_offset + done, buffer.data(), piece);
    if (got < 0) return false;
    if (got != piece) {
      engine::report_error(engine::kErrFileRead);
      return false;
    }
    if (write_at(to, to_offset + done, buffer.data(), piece) != 0) return false;
    done += piece;
  }
  return true;
}

// The length of the text stored from `offset`, up to its first 0x1A or the end of the file.
int64_t stored_text_length(HFILE file, int64_t offset, int64_t file_end) {
  char chunk[kBlockSize * 8];
  for (int64_t at = offset; at < file_end;) {
    const int32_t got = read_at(file, at, chunk, sizeof chunk);
    if (got <= 0) return got < 0 ? -1 : at - offset;
    if (const void* end = std::memchr(chunk, kTerminator, static_cast<size_t>(got))) {
      return at - offset + (static_cast<const char*>(end) - chunk);
    }
    at += got;
  }
  return file_end - offset;
}

class MemoRebuild {
 public:
  MemoRebuild(int area_index, HFILE old_file, HFILE new_file)
      : area_index_(area_index), old_(old_file), new_(new_file) {
    const WorkArea& area = *engine::work_area_at(area_index);
    for (int i = 0; i < area.field_count; ++i) {
      if (area.fields[i].type == 'M') memo_fields_.push_back(i);
    }
  }

  // Copies every live memo into the new file: false after a reported error.
  bool copy_all(engine::ProgressSink& progress) {
    WorkArea& area = *engine::work_area_at(area_index_);
    old_end_ = file_length(old_);
    const int32_t count = engine::record_count(area);
    if (old_end_ < 0 || count < 0) return engine::report_error(engine::kErrFileRead), false;
    int last = -1;
    for (int32_t n = 1; n <= count; ++n) {
      if (engine::read_record(area, n, false) != engine::kMoved) return false;
      for (const int field : memo_fields_) {
        const int64_t old_block = memo_block(engine::FieldRef{area_index_, field});
        int64_t block = 0;
        if (old_block > 0 && !copy_memo_at(old_block, &block)) return false;
        moves_.push_back({n, field, old_block, block});
      }
      const int percent = static_cast<int>(int64_t{n} * 100 / count);
      if (percent != last) progress.percent(last = percent);
    }
    return write_next_free(new_, static_cast<uint32_t>(next_)) == 0;
  }

  // Points every record at its memos' new blocks (with `back`, at the old ones again),
  // straight in the memo fields' digits.
  bool renumber(bool back = false) {
    WorkArea& area = *engine::work_area_at(area_index_);
    for (const Move& move : moves_) {
      if (move.old_block == move.new_block) continue;
      const engine::FieldDescriptor& field = area.fields[move.field];
      const int64_t block = back ? move.old_block : move.new_block;
      std::string digits = block > 0 ? std::to_string(block) : std::string();
      digits.insert(0, field.length - std::min<size_t>(digits.size(), field.length), ' ');
      if (engine::position_file_at_record(area, move.record) != 0) return false;
      const LONG at = _llseek(area.table_file, field.offset, 1);
      if (at < 0 || _lwrite(area.table_file, digits.data(), field.length) != field.length) {
        engine::report_error(engine::kErrFileWrite, area.file_name);
        return false;
      }
      engine::pack_step_done(engine::kPackMemoRenumbered);
    }
    return true;
  }

 private:
  struct Move {
    int32_t record;
    int field;
    int64_t old_block, new_block;
  };

  // The bytes of the memo at `block` as stored (a BLOB with its header); -1 after 640.
  int64_t stored_size(int64_t block) {
    const int64_t offset = block * kBlockSize;
    if (offset >= old_end_) {
      engine::report_error(engine::kErrFileRead, std::to_string(block));
      return -1;
    }
    uint8_t header[kBlobHeaderSize];
    uint32_t length = 0;
    const int32_t got = read_at(old_, offset, header, kBlobHeaderSize);
    if (got < 0) return -1;
    if (got == static_cast<int32_t>(kBlobHeaderSize) && parse_blob_header(header, &length)) {
      const int64_t size = int64_t{length} + kBlobHeaderSize;
      if (offset + size > old_end_) {
        engine::report_error(engine::kErrFileRead, std::to_string(block));
        return -1;
      }
      blob_ = true;
      return size;
    }
    blob_ = false;
    return stored_text_length(old_, offset, old_end_);
  }

  bool copy_memo_at(int64_t old_block, int64_t* new_block) {
    const int64_t size = stored_size(old_block);
    if (size < 0) return false;
    if (size == 0 && !blob_) return true;  // an empty text leaves the field blank
    if (!copy_bytes(old_, old_block * kBlockSize, new_, next_ * kBlockSize, size)) return false;
    int64_t used = size;
    if (!blob_) {
      // The terminator, and a second one where the last block has room (as text writes do).
      const char marks[2] = {static_cast<char>(kTerminator), static_cast<char>(kTerminator)};
      const int32_t n = (size + 1) % kBlockSize != 0 ? 2 : 1;
      if (write_at(new_, next_ * kBlockSize + size, marks, n) != 0) return false;
      used = size + 1;
    }
    *new_block = next_;
    next_ += blocks_for(static_cast<uint64_t>(used));
    if (next_ > UINT32_MAX) return engine::report_error(engine::kErrFileWrite), false;
    engine::pack_step_done(engine::kPackMemoCopied);
    return true;
  }

  int area_index_;
  HFILE old_, new_;
  int64_t old_end_ = 0;
  int64_t next_ = kNewFileNextFree;
  bool blob_ = false;
  std::vector<int> memo_fields_;
  std::vector<Move> moves_;
};

void delete_file(const std::string& name) {
  OFSTRUCT info;
  OpenFile(name.c_str(), &info, OF_DELETE);
}

}  // namespace

int rebuild_memo_file(int area_index, engine::ProgressSink& progress) {
  WorkArea* area = engine::work_area_at(area_index);
  if (!area) return -1;
  const HFILE old_file = open_memo_file(*area);
  if (old_file == -1) return -1;
  const std::string memo_name = memo_file_name(*area);
  const int64_t free_space = engine::free_disk_space(memo_name);
  // Without room for a second copy the old file stays, dead blocks and all.
  if (free_space < 0 || file_length(old_file) >= free_space) return 0;
  const std::string temporary = temporary_memo_name(*area);
  if (create_memo_file(temporary) != 0) return -1;
  const HFILE new_file = engine::open_file(temporary, engine::kOpenExclusive);
  if (new_file == -1) return delete_file(temporary), -1;
  progress.begin(memo_name.c_str());
  progress.percent(0);
  MemoRebuild rebuild(area_index, old_file, new_file);
  if (!rebuild.copy_all(progress)) {
    _lclose(new_file);
    delete_file(temporary);
    return -1;
  }
  progress.percent(100);
  const bool renumbered = rebuild.renumber();
  // A record left pointing into the new file would read another memo from the old one.
  if (!renumbered) rebuild.renumber(true);
  close_memo_file(*engine::work_area_at(area_index));
  _lclose(new_file);
  if (!renumbered) return delete_file(temporary), -1;
  if (replace_file(temporary, memo_name) != 0) return -1;
  engine::pack_step_done(engine::kPackMemoReplaced);
  return 0;
}

}  // namespace kordin::memo
