// Exports that move the current record and report the position.
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/export_arguments.h"
#include "engine/library.h"
#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/retry_prompt.h"
#include "engine/selection.h"
#include "kordin.h"

using namespace kordin::engine;

namespace {

// In lock mode 2 a move leaves no lock behind. A move without a retry question that found
// the table or its index busy for the whole retry time says so (busy is never an empty table).
void release_after_move(WorkArea& area, int moved) {
  if (moved == kMoveBusy) report_error(kErrFileLock, area.file_name);
  if (engine().lock_mode == 2 && may_hold_locks(area)) release_locks(area, kReleaseEverything);
}

int16_t invalid_record(int32_t n) {
  report_error(kErrInvalidRecordNumber, std::to_string(n));
  return 0;
}

}  // namespace

KORDIN_API int16_t KDGO(int32_t number) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  if (!area) return 0;
  // Refused here because go_to_record would blank the record buffer for such a number.
  if (number <= 0) return invalid_record(number);
  for (;;) {
    const int moved = go_to_record(*area, number);
    if (moved == kMoved) {
      release_after_move(*area, moved);
      return -1;
    }
    // Results other than success and busy end as an invalid record number, even a failed read or
    // flush: in a table of 10 records, KDGO(11) gets kMoveFailed and lands here.
    if (moved != kMoveBusy) return invalid_record(number);
    // Accepting the question repeats the whole move; declining it returns 0.
    if (!retry_prompt(kRetryRead)) return 0;
  }
}

KORDIN_API int16_t KDSKIP(int32_t count) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  if (!area) return 0;
  for (;;) {
    const int moved = skip_in_view(*area, count);
    // Any result from 0 up is success here; KDBOF and KDEOF tell whether the skip ran into an end.
    if (moved >= 0) {
      release_after_move(*area, moved);
      return -1;
    }
    if (moved != kMoveBusy) {
      report_error(kErrRecordSkip);
      return 0;
    }
    if (!retry_prompt(kRetrySkip)) return 0;
  }
}

KORDIN_API int16_t KDTOP(void) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  if (!area) return 0;
  // Tried once, with no retry question: a busy table is reported by release_after_move and the
  // caller gets 0.
  const int moved = top_of_view(*area);
  release_after_move(*area, moved);
  return moved == kMoved ? -1 : 0;
}

KORDIN_API int16_t KDBOTTOM(void) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  if (!area) return 0;
  const int moved = bottom_of_view(*area);
  release_after_move(*area, moved);
  // Looser than KDTOP, which accepts kMoved alone: here a result counts as success unless it is
  // negative.
  return moved >= 0 ? -1 : 0;
}

KORDIN_API int16_t KDBOF(void) {
  ExportCall call;
  const WorkArea* area = require_current_area(false);
  return area && area->bof ? -1 : 0;
}

KORDIN_API int16_t KDEOF(void) {
  ExportCall call;
  const WorkArea* area = require_current_area(false);
  return area && area->eof ? -1 : 0;
}

KORDIN_API int32_t KDRECNO(void) {
  ExportCall call;
  const WorkArea* area = require_current_area(false);
  // Past the last record this is the record count plus 1: 11 at the end of a table of 10.
  return area && area->record_number > 0 ? area->record_number : 0;
}

KORDIN_API int16_t KDDELETED(void) {
  ExportCall call;
  const WorkArea* area = require_current_area(false);
  // The first byte of a record is its deletion mark.
  return area && area->record[0] == '*' ? -1 : 0;
}

KORDIN_API int16_t KDRECORD(void* buffer) {
  ExportCall call;
  if (!arguments_given(buffer)) return 0;
  const WorkArea* area = require_current_area(false);
  if (!area || area->record_number <= 0) return 0;
  std::memcpy(buffer, area->record, static_cast<size_t>(area->record_length));
  return -1;
}

KORDIN_API int32_t KDNUMRECSFILTER(void) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  if (!area) return 0;
  const int32_t count = count_in_view(*area);
  // A failed count comes back as 0, the same as when no record passes.
  return count < 0 ? 0 : count;
}
