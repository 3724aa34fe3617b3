// The current record of a work area: the record count, reading records into the record buffer,
// and the moves of navigation (go to, top, bottom, skip) in natural or index order.
//
// Positions: on record n (1 <= n <= count, the buffer holds record n); at the end (record
// number count + 1, EOF set, the buffer blank; an empty table is always there, with BOF set
// too); BOF is set after an attempt to move before the first record, which is then read.
//
// The moves live in navigation.cpp; the seams the index, filter and relation layers fill are
// in navigation.h.
#pragma once

#include <cstdint>
#include <string>

#include "engine/read_stamp.h"
#include "engine/work_area.h"

namespace kordin::engine {

// Navigation result codes.
enum MoveResult : int {
  kMoved = 0,        // on a record
  kAtTop = 1,        // stopped at the first record, or record number out of range
  kAtEnd = 3,        // at the end position
  kMoveFailed = -1,  // error already reported
  kMoveBusy = -2,    // record or file locked by another program
  kNotInIndex = -3,  // the index does not hold the current record
  kMoveStale = -4,   // the record read no longer carries the key that found it: step again
};

// The record count: cached under the append or whole-file lock, otherwise recomputed from the
// file size so that records appended by other programs are seen. -1 after 934.
int32_t record_count(WorkArea& area);

// Seeks the table file to record n: 0, or -1 after 625 (text: n).
int position_file_at_record(WorkArea& area, int32_t n);

// The file offset of record n, or -1 after 625 when no record can stand there.
int64_t record_offset(WorkArea& area, int32_t n);

// Reads record n into the current buffer, in ANSI (locking it first in lock mode 1; the
// related tables follow when `relations`). A result code; after a failure the record number
// and buffer are those of the last successful read.
// The record lock is never waited for while an index lock is held (locks.h); what an index
// step found may have changed meanwhile, which read_found_record checks.
int read_record(WorkArea& area, int32_t n, bool relations);

// Reads stored record n into the first record buffer (the stored copy), in ANSI: 0, or -1
// after 625 or 640. While no record locks are taken (lock mode 2) records come from a window
// read ahead, unless `fresh` asks for the file itself (a write compares with what is stored).
int read_stored_record(WorkArea& area, int32_t n, bool fresh = false);

// Record n is likely the next to be read (the next step of a walk in key order): where the
// table is read from memory, its bytes start on their way to the processor's cache.
void expect_record(const WorkArea& area, int32_t n);

// True when record n is known to exist without asking the file: it was read ahead moments ago
// and this process has written nothing since.
bool record_read_ahead(const WorkArea& area, int32_t n);

// Makes record n, which the window holds (record_read_ahead said so a moment ago), current as
// read_record(area, n, true) would, when that takes nothing but the window: no record lock to
// take, no index lock to give up, no related table to move. False, with nothing changed, when
// read_record must do it. The common step of a walk.
bool serve_from_window(WorkArea& area, int32_t n);

// A copy of a record as it was read, for a caller that shows the record again a moment later
// (a browse paints the rows it has just filled): its number, its bytes as in the record buffer
// and when they were read.
struct KeptRecord {
  int32_t number = 0;
  ReadStamp stamp;
  std::string bytes;
};

// Keeps the current record, read just now, in `kept`.
void keep_current_record(const WorkArea& area, KeptRecord& kept);

// Makes the kept record current for showing it, as go_to_record(area, kept.number) would,
// when the copy is still good (read_stamp.h: nothing written by this process since, and for a
// shared table younger than 50 ms) and the move needs nothing more: the buffer unchanged, no
// related table to move, no index lock to give up. In lock mode 1 the copy was read under its
// record lock; the lock is not taken again, and the lock held stays as it is. The selected
// index is not moved to the record. For a caller that shows records it has just read and then
// goes back to a record of its own with go_to_record (a browse's repaint). False, with nothing
// changed, when go_to_record must do it.
bool go_to_kept_record(WorkArea& area, const KeptRecord& kept);

// Drops the records read ahead: another program's change was seen, and what was read before
// it must not be shown as current.
void forget_read_ahead(WorkArea& area);

// Fills the current record buffer with blanks.
void blank_buffer(WorkArea& area);

// Writes the current buffer if it was changed, clearing the flag: 0, -1 after an error, or -2
// when another program holds the record (the flag then stays set, the changes are kept). A
// buffer without a positive record number reports 932 and counts as done.
int flush_changed_record(WorkArea& area);

// Record n (the buffer written first; n <= 0 blanks the buffer and gives 1; n beyond a
// positive count gives -1 and changes nothing).
int go_to_record(WorkArea& area, int32_t n);
// The first and the last record, in index order when an index is selected; an empty table
// (or index) gives the end position with BOF and EOF set, and 3.
int go_top(WorkArea& area);
int go_bottom(WorkArea& area);
// Moves k records, in index order when an index is selected, ignoring the filter; the
// buffer is written first.
int skip_records(WorkArea& area, int32_t k);
// Moves k records in natural order.
int skip_natural(WorkArea& area, int32_t k);

}  // namespace kordin::engine
