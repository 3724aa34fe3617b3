#include "engine/record_delete.h"

#include <algorithm>
#include <cstdint>

#include "engine/dbf_header.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/locks.h"
#include "engine/maintenance_hooks.h"
#include "engine/pack.h"
#include "engine/record_io.h"
#include "engine/record_write.h"
#include "engine/retry_prompt.h"
#include "engine/seams.h"
#include "engine/table_rewrite.h"
#include "platform/kernel/files.h"

namespace kordin::engine {

namespace {

constexpr int kSeekFromStart = 0;

int write_header_count(WorkArea& area, int32_t count) {
  uint8_t bytes[4];
  // Low byte first, whatever the machine's own order: 300 is stored as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
  if (_llseek(area.table_file, kRecordCountOffset, kSeekFromStart) != kRecordCountOffset ||
      _lwrite(area.table_file, bytes, sizeof bytes) != sizeof bytes) {
    report_error(kErrFileWrite, area.file_name);
    return -1;
  }
  return 0;
}

// Reads nothing: record number 1 goes with EOF and a blank buffer even when records remain.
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
  // Moving to the record it already stands on writes a changed buffer first; if the move fails,
  // the flag is left alone.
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
  // Writing nothing cuts the file here. A cut that fails leaves the old tail, which a count
  // taken from the file's size would bring back: the cut has not happened.
  if (_lwrite(area.table_file, &mark, 0) != 0) {
    report_error(kErrFileWrite, area.file_name);
    return -1;
  }
  set_cached_record_count(area, count);
  if (!area.read_only && _lwrite(area.table_file, &mark, 1) != 1) {
    report_error(kErrFileWrite, area.file_name);
    return -1;
  }
  return 0;
}

namespace {

// Removes the range, and with `empty_memo` every memo with it: 0, -1, -2 or the reindex result.
int remove_records(int area_index, int32_t first, int32_t last, bool empty_memo) {
  WorkArea* area = work_area_at(area_index);
  if (area == nullptr || area->read_only) return -1;
  TableRewrite how;
  how.first_removed = first;
  how.last_removed = last;
  how.memo = empty_memo ? TableRewrite::Memo::kEmpty : TableRewrite::Memo::kKeep;
  NoProgress progress;
  bool changed = false;
  const int result = rewrite_table(area_index, how, progress, &changed);
  // Depends on `changed`, not on the result, so a failure after the switch still resets the
  // position. The work area is looked up afresh after the rewrite.
  if (changed) leave_at_first_record(*work_area_at(area_index));
  return result;
}

}  // namespace

int delete_range(int area_index, int32_t first, int32_t last) {
  return remove_records(area_index, first, last, false);
}

int16_t zap_table(int area_index) {
  WorkArea* area = work_area_at(area_index);
  if (area == nullptr || area->read_only) return 0;
  const int32_t count = record_count(*area);
  if (count < 0) return 0;
  if (count == 0) return -1;
  for (;;) {
    // The open upper end also takes in records appended since the count was read.
    const int result = remove_records(area_index, 1, INT32_MAX, true);
    if (result == 0) return -1;
    // Only a busy table is worth asking about; another failure ends the zap at once.
    if (result != kLockBusy || !retry_prompt(kRetryZap)) return 0;
  }
}

}  // namespace kordin::engine
