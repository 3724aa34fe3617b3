// The filter of a work area: a logical expression that hides every record for which it is
// false. The moves here skip hidden records in the controlling order (natural or index) with
// the result codes of the unfiltered moves (engine/record_io.h); navigation calls them through
// its FilterNavigation hooks while a filter is set.
//
// The work area owns the filter text (a 1024-byte block: a filter is set exactly while it
// exists) and the compiled filter; both are freed when the filter is reset or replaced and when
// the table is closed.
#pragma once

#include <cstdint>

#include "engine/work_area.h"

namespace kordin::expr {

inline constexpr int kFilterTextSize = 1024;  // 1023 characters and the zero byte

// Evaluates a compiled logical expression (filter, locate or index condition) on the records
// it names: 1 true, 0 false (or not logical), -1 after an evaluation error.
int evaluate_truth(const void* block);

// Checks `text` on the current record (it must give a logical value, else 1406 with the text)
// and compiles it: the block (free_expression frees it), or null after the error.
uint8_t* compile_condition(const char* text);

// Sets the filter of the work area to `text`: 1 when it is a logical expression, else 0 with
// no filter set (after 1406 for another type, 555 for a text too long for the block, 1500 or
// the compiler's error). The position stays.
int set_filter(engine::WorkArea& area, const char* text);

// Frees the compiled filter and the text block: no filter is set.
void reset_filter(engine::WorkArea& area);

// 1 when the record in the buffer passes the filter (always without one), 0 when it does
// not, -1 after an evaluation error.
int record_passes(engine::WorkArea& area);

// The first passing record: 0, -1 when no record passes or after an error, or the code of the
// unfiltered top (3 for an empty table).
int filtered_top(engine::WorkArea& area);

// The last passing record: 0, or the codes of filtered_skip and the unfiltered bottom.
int filtered_bottom(engine::WorkArea& area);

// Moves over n passing records (the sign gives the direction): 0 moved, 1 stopped on the first
// passing record with BOF set, 3 at the end, negative after an error.
int filtered_skip(engine::WorkArea& area, int32_t n);

// The records passing the filter, counted under the whole-file lock (asking 2907 while
// another program holds the file); the work area ends on the first passing record. Without a
// filter the record count. -1 after an error.
int32_t count_passing(engine::WorkArea& area);

}  // namespace kordin::expr
