#include "memo/memo_write.h"

#include <algorithm>
#include <cstring>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/locks.h"
#include "engine/record_io.h"
#include "engine/record_write.h"
#include "memo/area_selection.h"
#include "memo/blob.h"
#include "memo/dbt_layout.h"
#include "memo/memo_file.h"
#include "memo/memo_reference.h"

namespace kordin::memo {

namespace {

using engine::WorkArea;

WriteStepHook g_step_hook = nullptr;

void step_done(int step) {
  if (g_step_hook) g_step_hook(step);
}

// The bytes of an old text's blocks from block `old`: whole blocks up to the one holding the
// terminator (a last block cut short by the end of the file counts whole), never past `limit`
// bytes. -1 after 640.
int64_t old_text_bytes(HFILE file, int64_t old, int64_t limit) {
  char block[kBlockSize];
  int64_t total = 0;
  while (total < limit) {
    const int32_t got = read_at(file, old * kBlockSize + total, block, kBlockSize);
    if (got < 0) return -1;
    if (got == 0) break;
    total += kBlockSize;
    if (got < static_cast<int32_t>(kBlockSize) || std::memchr(block, kTerminator, got)) break;
  }
  return std::min(total, limit);
}

// The blocks of an old BLOB as bytes; 0 for an old text (also a short one at the end of the
// file, which leaves fewer than 15 bytes to read). -1 after 640.
int64_t old_blob_bytes(HFILE file, int64_t old) {
  uint8_t header[kBlobHeaderSize];
  const int32_t got = read_at(file, old * kBlockSize, header, kBlobHeaderSize);
  if (got < 0) return -1;
  if (got != static_cast<int32_t>(kBlobHeaderSize)) return 0;
  uint32_t length = 0;
  if (!parse_blob_header(header, &length)) return 0;
  return static_cast<int64_t>(blocks_for(uint64_t{length} + kBlobHeaderSize)) * kBlockSize;
}

// The room at the old place in bytes. A place outside the blocks handed out so far (a damaged
// reference) has none: writing there would overlap memos placed later.
int64_t old_room(HFILE file, int64_t old, int64_t next_free, OldPlace how) {
  if (old <= 0 || old >= next_free) return 0;
  const int64_t limit = (next_free - old) * kBlockSize;
  switch (how) {
    case OldPlace::kFits:
      return limit;
    case OldPlace::kTextBlocks:
      return old_text_bytes(file, old, limit);
    case OldPlace::kBlobBlocks: {
      const int64_t room = old_blob_bytes(file, old);
      return room < 0 ? room : std::min(room, limit);
    }
  }
  return 0;
}

// Steps under the memo lock: choose the place, write the contents, store the reference and
// put the record on disk. 0, -1 or -2.
int write_locked(WorkArea& area, engine::FieldRef ref, int32_t record, bool append,
                 const MemoContents& contents) {
  const HFILE file = area.memo_file;
  const int64_t next_free = read_next_free(file);
  if (next_free < 0) return -1;
  int64_t first = memo_block(ref);
  const int64_t room = old_room(file, first, next_free, contents.old_place);
  if (room < 0) return -1;
  if (room < contents.needed) {
    first = next_free;
    const int64_t after = next_free + blocks_for(contents.needed);
    if (after > UINT32_MAX) {
      engine::report_error(engine::kErrFileWrite);
      return -1;
    }
    if (write_next_free(file, static_cast<uint32_t>(after)) != 0) return -1;
    step_done(1);
  }
  if (write_at(file, first * kBlockSize, contents.bytes.data(),
               static_cast<int32_t>(contents.bytes.size())) != 0) {
    return -1;
  }
  step_done(2);
  if (!store_memo_block(ref, first)) {
    engine::report_error(engine::kErrFileWrite);
    return -1;
  }
  const int written = append ? engine::append_record(area) : engine::write_record(area, record);
  if (written == 0) step_done(3);
  return written;
}

}  // namespace

int place_memo(int area_index, int field, int32_t record, const MemoContents& contents) {
  WorkArea* area = engine::work_area_at(area_index);
  if (!area || open_memo_file(*area) == -1) return -1;
  int result = 0;
  {
    AreaSelection selected(area_index);
    const int32_t count = engine::record_count(*area);
    if (count < 0) return -1;
    const bool append = record > count;
    if (append) {
      engine::blank_buffer(*area);
    } else {
      const int moved = engine::go_to_record(*area, record);
      if (moved != engine::kMoved) return moved < 0 ? moved : -1;
    }
    const int locked =
        engine::lock_for_area(*area, area->memo_file, kMemoFileLock, engine::engine().lock_retry_time);
    if (locked != engine::kLockGranted) return locked;
    result = write_locked(*area, engine::FieldRef{area_index, field}, record, append, contents);
  }
  // The locks this write took are the written table's, whichever table is current now.
  engine::release_locks(*area, engine::kReleaseEverything);
  if (engine::unlock_for_area(*area, area->memo_file, kMemoFileLock) != 0 && result == 0) result = -1;
  return result;
}

int clear_memo_reference(int area_index, int field, int32_t record) {
  WorkArea* area = engine::work_area_at(area_index);
  if (!area) return -1;
  AreaSelection selected(area_index);
  const int32_t count = engine::record_count(*area);
  if (count < 0) return -1;
  if (record <= 0 || record > count) return 0;
  // The buffer must hold the record whose field is blanked.
  if (area->record_number != record) {
    const int moved = engine::go_to_record(*area, record);
    if (moved != engine::kMoved) return moved < 0 ? moved : -1;
  }
  const engine::FieldRef ref{area_index, field};
  if (memo_block(ref) == 0) return 0;
  store_memo_block(ref, 0);
  return engine::write_record(*area, record);
}

void set_write_step_hook(WriteStepHook hook) { g_step_hook = hook; }

}  // namespace kordin::memo
