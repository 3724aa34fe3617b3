#include "engine/record_delete.h"

#include <algorithm>
#include <cstdint>

#include "engine/dbf_header.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/locks.h"
#include "engine/maintenance_hooks.h"
#include "engine/pack_buffer.h"
#include "engine/record_io.h"
#include "engine/record_write.h"
#include "engine/retry_prompt.h"
#include "platform/kernel/files.h"

namespace kordin::engine {

namespace {

constexpr int kSeekFromStart = 0;

int write_header_count(WorkArea& area, int32_t count) {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
  if (_llseek(area.table_file, kRecordCountOffset, kSeekFromStart) != kRecordCountOffset ||
      _lwrite(area.table_file, bytes, sizeof bytes) != sizeof bytes) {
    report_error(kErrFileWrite, area.file_name);
    return -1;
  }
  return 0;
}

// Moves the records after `last` forward by `removed` records, `count` records in all.
int move_records_forward(WorkArea& area, int32_t last, int32_t removed, int32_t count) {
  MoveBuffer buffer(area);
  for (int32_t p = last + 1; p <= count;) {
    const int32_t wanted = std::min(buffer.records(), count - p + 1);
    const int32_t moved = read_records(area, p, buffer.data(), wanted);
    if (moved < 0) return -1;
    if (write_records(area, p - removed, buffer.data(), moved) != 0) return -1;
    p += moved;
  }
  return 0;
}

void leave_at_first_record(WorkArea& area) {
  area.record_number = 1;
  area.eof = 1;
  blank_buffer(area);
}

}  // namespace

bool mark_current_record(WorkArea& area, bool deleted) {
  const int32_t n = area.record_number;
  const int32_t count = record_count(area);
  if (n <= 0 || count < 0 || n > count) return false;
  if (go_to_record(area, n) != kMoved) return false;
  area.record[0] = deleted ? '*' : ' ';
  return write_record(area, n) == 0;
}

int cut_table(WorkArea& area, int32_t count) {
  if (cut_records(area, count) != 0) return -1;
  return reindex_work_area(area);
}

int cut_records(WorkArea& area, int32_t count) {
  if (write_header_count(area, count) != 0) return -1;
  if (position_file_at_record(area, count + 1) != 0) return -1;
  const char mark = static_cast<char>(kEndOfFileMark);
  _lwrite(area.table_file, &mark, 0);  // writing nothing cuts the file here
  set_cached_record_count(area, count);
  if (!area.read_only && _lwrite(area.table_file, &mark, 1) != 1) {
    report_error(kErrFileWrite, area.file_name);
    return -1;
  }
  return 0;
}

int delete_range(WorkArea& area, int32_t first, int32_t last) {
  if (area.read_only) return -1;
  const int locked = lock_table_for_maintenance(area, engine().lock_retry_time, true);
  if (locked != kLockGranted) return locked;
  const int32_t count = record_count(area);
  if (count < 0) return release_locks(area, kReleaseEverything), -1;
  last = std::min(last, count);
  first = std::max(first, 1);
  // Nothing to remove: the maintenance lock is not kept either.
  if (first > last) return release_locks(area, kReleaseEverything), 0;
  if (flush_changed_record(area) != 0) return release_locks(area, kReleaseEverything), -1;
  const int32_t removed = last - first + 1;
  const int moved = move_records_forward(area, last, removed, count);
  const int result = moved == 0 ? cut_table(area, count - removed) : -1;
  // The move may have used the record buffers.
  leave_at_first_record(area);
  release_locks(area, kReleaseEverything);
  return result;
}

int16_t zap_table(WorkArea& area) {
  if (area.read_only) return 0;
  const int32_t count = record_count(area);
  if (count < 0) return 0;
  if (count == 0) return -1;
  for (;;) {
    const int result = delete_range(area, 1, INT32_MAX);
    if (result == 0) break;
    if (result != kLockBusy || !retry_prompt(kRetryZap)) return 0;
  }
  const MemoMaintenance& memo = memo_maintenance();
  if (has_memo_field(area) && memo.empty_memo_file && memo.empty_memo_file(area) != 0) return 0;
  return -1;
}

}  // namespace kordin::engine
