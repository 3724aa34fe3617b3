// Pack's repack of a memo file: the memos of the kept records are copied, in record order,
// into name.$$$ as they are stored (a text up to its first 0x1A, a binary object with its
// header), and the kept records get their new block numbers in the new records the pack
// writes beside the table. Nothing of the old memo file changes; the pack switches the files.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/crash_points.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/file_names.h"
#include "kordin_win_kernel.h"
#include "memo/blob.h"
#include "memo/dbt_layout.h"
#include "memo/memo_file.h"
#include "memo/memo_maintenance.h"
#include "platform/kernel/file_commit.h"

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

class MemoRepackFile final : public engine::MemoRepack {
 public:
  MemoRepackFile(const WorkArea& area, HFILE old_file, HFILE new_file, int64_t old_end)
      : old_(old_file), new_(new_file), old_end_(old_end) {
    for (int i = 0; i < area.field_count; ++i) {
      if (area.fields[i].type == 'M') fields_.push_back(area.fields[i]);
    }
  }
  ~MemoRepackFile() override { _lclose(new_); }

  bool move_memos(char* record) override {
    for (const engine::FieldDescriptor& field : fields_) {
      char* digits = record + field.offset;
      const int32_t old_block = engine::read_integer(std::string_view(digits, field.length));
      if (old_block <= 0) continue;
      int64_t block = 0;
      if (!copy_memo_at(old_block, &block)) return false;
      std::string text = block > 0 ? std::to_string(block) : std::string();
      text.insert(0, field.length - std::min<size_t>(text.size(), field.length), ' ');
      std::memcpy(digits, text.data(), field.length);
    }
    return true;
  }

  bool finish() override {
    return write_next_free(new_, static_cast<uint32_t>(next_)) == 0 && commit();
  }

 private:
  bool commit() {
    if (kernel::commit_file(new_)) return true;
    engine::report_error(engine::kErrFileWrite);
    return false;
  }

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
    engine::crash_point(engine::CrashPoint::kPackMemoCopied);
    return true;
  }

  HFILE old_, new_;
  int64_t old_end_;
  int64_t next_ = kNewFileNextFree;
  bool blob_ = false;
  std::vector<engine::FieldDescriptor> fields_;
};

}  // namespace

int start_memo_repack(WorkArea& area, bool rebuild, const std::string& temporary,
                      std::unique_ptr<engine::MemoRepack>* repack) {
  repack->reset();
  // The memo file must open and its header read before anything is changed.
  const HFILE old_file = open_memo_file(area);
  if (old_file == -1) return -1;
  const int64_t old_end = file_length(old_file);
  if (old_end < kHeaderSize || read_next_free(old_file) < 0) {
    if (old_end >= 0 && old_end < kHeaderSize) engine::report_error(engine::kErrFileRead, memo_file_name(area));
    return -1;
  }
  if (!rebuild) return 0;
  if (create_memo_file(temporary, area.file_name) != 0) return -1;
  const HFILE new_file = engine::open_working_file(temporary, engine::kOpenExclusive);
  if (new_file == -1) return -1;
  *repack = std::make_unique<MemoRepackFile>(area, old_file, new_file, old_end);
  return 0;
}

}  // namespace kordin::memo
