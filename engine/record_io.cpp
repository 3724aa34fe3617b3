#include "engine/record_io.h"

#include <cstring>
#include <string>

#include "engine/dbf_header.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/record_write.h"
#include "engine/task_settings.h"
#include "platform/kernel/charset.h"
#include "platform/kernel/files.h"

namespace kordin::engine {

namespace {

char* stored_copy(WorkArea& area) { return area.record_buffers; }

}  // namespace

int32_t record_count(WorkArea& area) {
  const int32_t cached = cached_record_count(area);
  if (cached >= 0) return cached;
  const int32_t count = record_count_from_file(area);
  if (count >= 0 && area.lock_state >= 0) set_cached_record_count(area, count);
  return count;
}

int position_file_at_record(WorkArea& area, int32_t n) {
  const int64_t position = static_cast<int64_t>(header_length(area)) +
                           (static_cast<int64_t>(n) - 1) * area.record_length;
  if (position < 0 || position > INT32_MAX ||
      _llseek(area.table_file, static_cast<LONG>(position), 0) != position) {
    report_error(kErrFilePosition, std::to_string(n));
    return -1;
  }
  return 0;
}

int read_stored_record(WorkArea& area, int32_t n) {
  if (position_file_at_record(area, n) != 0) return -1;
  const UINT length = static_cast<UINT>(area.record_length);
  if (_lread(area.table_file, stored_copy(area), length) != length) {
    report_error(kErrFileRead, area.file_name);
    return -1;
  }
  if (quiet_task_settings().ansi == 0) OemToAnsiBuff(stored_copy(area), stored_copy(area), length);
  return 0;
}

int read_record(WorkArea& area, int32_t n, bool relations) {
  EngineState& state = engine();
  // Index locks are not kept across a read of a record nobody holds.
  if (area.first_index >= 0 && lock_test(area, n) == 0) release_index_locks(area);
  if (state.lock_mode == 1) {
    const int locked = lock_target(area, n, state.lock_retry_time);
    if (locked != kLockGranted) return locked;
  }
  // Read into the stored copy first, so that a short read leaves the buffer as it was.
  if (read_stored_record(area, n) != 0) return kMoveFailed;
  std::memcpy(area.record, stored_copy(area), static_cast<size_t>(area.record_length));
  area.record_number = n;
  if (relations && area.relation_count > 0) follow_relations(area);
  return kMoved;
}

void blank_buffer(WorkArea& area) {
  if (area.record) std::memset(area.record, ' ', static_cast<size_t>(area.record_length));
}

int flush_changed_record(WorkArea& area) {
  if (!area.record_changed) return 0;
  area.record_changed = 0;
  if (area.read_only) return 0;
  if (area.record_number <= 0) {
    report_error(kErrRecordNotWritten, std::to_string(area.record_number));
    return 0;
  }
  const int written = write_record(area, area.record_number);
  // A busy record is not an error and nothing was reported: keep the changes for a retry.
  if (written == kMoveBusy) area.record_changed = 1;
  return written == 0 ? 0 : written == kMoveBusy ? kMoveBusy : kMoveFailed;
}

}  // namespace kordin::engine
