/*
 * Stores a new memo, or drops a reference to one, and writes the record concerned. place_memo
 * positions the table, takes the memo lock and leaves the file work to write_locked, then releases
 * the record and memo locks whatever that returned. clear_memo_reference changes only the record,
 * so it takes no memo lock.
 */
#include "memo/memo_write.h"

#include <algorithm>
#include <cstring>

#include "engine/crash_points.h"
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

// Steps under the memo lock: take new blocks, write the contents, store the reference and put
// the record on disk. 0, -1 or -2.
int write_locked(WorkArea& area, engine::FieldRef ref, int32_t record, bool append,
                 const MemoContents& contents) {
  const HFILE file = area.memo_file;
  // Read only once the lock is held, so two writers that both take it cannot be given the same
  // blocks.
  const int64_t next_free = read_next_free(file);
  if (next_free < 0) return -1;
  const int64_t first = next_free;
  // Counted from needed, not from the bytes written, so the courtesy byte never claims a block.
  // With 512-byte blocks, 600 needed bytes at next free block 8 give first 8 and after 10.
  const int64_t after = next_free + blocks_for(contents.needed);
  if (after > UINT32_MAX) {
    engine::report_error(engine::kErrFileWrite);
    return -1;
  }
  // The advance is not undone when a later step fails; the blocks taken then stay unused.
  if (write_next_free(file, static_cast<uint32_t>(after)) != 0) return -1;
  engine::crash_point(engine::CrashPoint::kMemoSpaceTaken);
  if (write_at(file, first * kBlockSize, contents.bytes.data(),
               static_cast<int32_t>(contents.bytes.size())) != 0) {
    return -1;
  }
  engine::crash_point(engine::CrashPoint::kMemoContentsWritten);
  // This changes the buffer only. On disk the record keeps its old reference until the write
  // below.
  if (!store_memo_block(ref, first)) {
    engine::report_error(engine::kErrFileWrite);
    return -1;
  }
  const int written = append ? engine::append_record(area) : engine::write_record(area, record);
  if (written == 0) engine::crash_point(engine::CrashPoint::kMemoRecordWritten);
  return written;
}

}  // namespace

int place_memo(int area_index, int field, int32_t record, const MemoContents& contents) {
  WorkArea* area = engine::work_area_at(area_index);
  if (!area || open_memo_file(*area) == -1) return -1;
  int result = 0;
  {
    // The selection lasts for this block, so the early returns restore the previous area as well.
    AreaSelection selected(area_index);
    const int32_t count = engine::record_count(*area);
    if (count < 0) return -1;
    const bool append = record > count;
    if (append) {
      engine::blank_buffer(*area);
    } else {
      const int moved = engine::go_to_record(*area, record);
      // A negative code is passed on as it is; any other outcome than a move becomes -1.
      if (moved != engine::kMoved) return moved < 0 ? moved : -1;
    }
    const int locked =
        engine::lock_for_area(*area, area->memo_file, kMemoFileLock, engine::engine().lock_retry_time);
    // The memo lock was not granted, so there is none to give back on this path.
    if (locked != engine::kLockGranted) return locked;
    result = write_locked(*area, engine::FieldRef{area_index, field}, record, append, contents);
  }
  // The locks this write took are the written table's, whichever table is current now.
  engine::release_locks(*area, engine::kReleaseEverything);
  // A failed unlock turns a success into -1 but does not replace an earlier error code.
  if (engine::unlock_for_area(*area, area->memo_file, kMemoFileLock) != 0 && result == 0) result = -1;
  return result;
}

int clear_memo_reference(int area_index, int field, int32_t record) {
  WorkArea* area = engine::work_area_at(area_index);
  if (!area) return -1;
  AreaSelection selected(area_index);
  const int32_t count = engine::record_count(*area);
  if (count < 0) return -1;
  // Unlike place_memo, a number beyond the count appends nothing: there is no reference to blank,
  // which counts as success.
  if (record <= 0 || record > count) return 0;
  // The buffer must hold the record whose field is blanked.
  if (area->record_number != record) {
    const int moved = engine::go_to_record(*area, record);
    if (moved != engine::kMoved) return moved < 0 ? moved : -1;
  }
  const engine::FieldRef ref{area_index, field};
  // A field that is already blank saves the record write.
  if (memo_block(ref) == 0) return 0;
  store_memo_block(ref, 0);
  return engine::write_record(*area, record);
}

}  // namespace kordin::memo
