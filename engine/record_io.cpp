#include "engine/record_io.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/dbf_header.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/locks.h"
#include "engine/task_settings.h"
#include "platform/kernel/charset.h"
#include "platform/kernel/files.h"

namespace kordin::engine {

namespace {

int write_buffer(WorkArea& area);
RecordWriter g_writer = write_buffer;

// The plain record write: the buffer as it stands, converted to OEM when the data is OEM.
int write_buffer(WorkArea& area) {
  if (area.read_only) return 0;
  if (area.record_number <= 0) {
    report_error(kErrRecordNotWritten, std::to_string(area.record_number));
    return -1;
  }
  if (position_file_at_record(area, area.record_number) != 0) return -1;
  std::vector<char> bytes(area.record, area.record + area.record_length);
  if (quiet_task_settings().ansi == 0) {
    AnsiToOemBuff(bytes.data(), bytes.data(), static_cast<UINT>(bytes.size()));
  }
  if (_lwrite(area.table_file, bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) {
    report_error(kErrFileWrite, area.file_name);
    return -1;
  }
  return 0;
}

}  // namespace

int32_t record_count(WorkArea& area) {
  const int32_t cached = cached_record_count(area);
  if (cached >= 0) return cached;
  const int32_t count = record_count_from_file(area);
  if (count >= 0 && area.lock_state >= 0) set_cached_record_count(area, count);
  return count;
}

int position_file_at_record(WorkArea& area, int32_t n) {
  const int64_t position =
      static_cast<int64_t>(header_length(area)) + static_cast<int64_t>(n - 1) * area.record_length;
  if (position < 0 || position > INT32_MAX ||
      _llseek(area.table_file, static_cast<LONG>(position), 0) != position) {
    report_error(kErrFilePosition, std::to_string(n));
    return -1;
  }
  return 0;
}

int read_record(WorkArea& area, int32_t n) {
  EngineState& state = engine();
  if (state.lock_mode == 1) {
    const int locked = lock_target(area, n, state.lock_retry_time);
    if (locked != kLockGranted) return locked;
  }
  area.record_number = n;
  if (position_file_at_record(area, n) != 0) return kMoveFailed;
  const UINT length = static_cast<UINT>(area.record_length);
  if (_lread(area.table_file, area.record, length) != length) {
    report_error(kErrFileRead, area.file_name);
    return kMoveFailed;
  }
  if (quiet_task_settings().ansi == 0) OemToAnsiBuff(area.record, area.record, length);
  return kMoved;
}

void blank_buffer(WorkArea& area) {
  if (area.record) std::memset(area.record, ' ', static_cast<size_t>(area.record_length));
}

int flush_changed_record(WorkArea& area) {
  if (!area.record_changed) return 0;
  area.record_changed = 0;
  return g_writer(area);
}

int go_top(WorkArea& area) {
  area.bof = 0;
  area.eof = 0;
  const int32_t count = record_count(area);
  if (count < 0) return kMoveFailed;
  if (count > 0) {
    if (flush_changed_record(area) != 0) return kMoveFailed;
    return read_record(area, 1);
  }
  blank_buffer(area);
  area.record_number = count + 1;
  area.bof = 1;
  area.eof = 1;
  return kAtEnd;
}

void set_record_writer(RecordWriter writer) { g_writer = writer ? writer : write_buffer; }

}  // namespace kordin::engine
