// Reading and writing whole records of a work area, in natural order.
#pragma once

#include <cstdint>

#include "engine/work_area.h"

namespace kordin::engine {

// Navigation result codes.
enum MoveResult : int {
  kMoved = 0,        // on a record
  kAtTop = 1,        // stopped at the first record, or record number out of range
  kAtEnd = 3,        // at the end position
  kMoveFailed = -1,  // error already reported
  kMoveBusy = -2,    // record or file locked by another program
};

// The record count of the current table: cached under the append or whole-file lock,
// otherwise recomputed so that records appended by other programs are seen. -1 on failure.
int32_t record_count(WorkArea& area);

// Seeks the table file to record n: 0, or -1 after 625 (text: n).
int position_file_at_record(WorkArea& area, int32_t n);

// Reads record n into the current buffer (locking it in lock mode 1). A result code.
int read_record(WorkArea& area, int32_t n);

// Fills the current record buffer with blanks.
void blank_buffer(WorkArea& area);

// Writes the current buffer if it was changed, clearing the flag: 0, or -1 after an error.
int flush_changed_record(WorkArea& area);

// Top in natural order: the first record, or the end position of an empty table.
int go_top(WorkArea& area);

// Writes the current buffer as record `area.record_number` (OEM when the task's ANSI flag is
// off): 0, or -1 after 932 or 680. Set by the record layer to also keep the indexes.
using RecordWriter = int (*)(WorkArea& area);
void set_record_writer(RecordWriter writer);

}  // namespace kordin::engine
