// Putting the record buffer on disk: writing the current record and appending a new one, both
// keeping the table's indexes up to date and respecting the locks between programs. The file
// always holds OEM text when the task's ANSI flag is off; the buffer keeps its ANSI text.
#pragma once

#include <cstdint>

#include "engine/work_area.h"

namespace kordin::engine {

// Writes the current buffer as record n (n <= 0 appends instead), locking the record unless
// this work area holds it already; the lock stays held. 0, -1 after an error, -2 busy.
int write_record(WorkArea& area, int32_t n);

// Appends the current buffer as a new last record followed by the end-of-file mark, under
// the append lock (kept afterwards). The new record is locked too, so that a program holding
// the whole file keeps the append out. 0, -1 after an error, -2 busy.
int append_record(WorkArea& area);

// As append_record for a blank buffer. Shared, the blank record is in the file when this
// returns, for every other program to see. Exclusive, nobody else can look, so the record is
// counted, locked and keyed now and reaches the file (with the end-of-file mark) at its first
// write, which every write, move, unlock and close makes: one system call where two would
// write the same record twice. A killed process then leaves the table as it was before the
// append. 0, -1 after an error, -2 busy.
int append_blank_record(WorkArea& area);

}  // namespace kordin::engine
