// The browse range of a window: the records of its work area, in the order of its index,
// that are not deleted and pass the window's filter, between its top and bottom boundaries;
// the row table filled from it; and how scroll positions map to records, also when the range
// holds more records than the scroll bar can count.
#pragma once

#include <cstddef>
#include <cstdint>

#include "browse/window_record.h"
#include "engine/work_area.h"

namespace kordin::browse {

engine::WorkArea& area_of(const WindowRecord& record);
// Makes the window's work area and index current; returns its work area.
engine::WorkArea& make_current(const WindowRecord& record);
// Lets go of the record and index locks a repositioning took.
void settle(const WindowRecord& record);

// The key length of the window's index, 0 without one.
int key_length(const WindowRecord& record);
// Positions the window's index on the first key not less than the bytes and reads its record:
// the seek result (kSeekPastEnd and failures leave the work area where it was).
int seek_bytes(const WindowRecord& record, const char* bytes, size_t length);

// The filter the window applies: its own, or the work area's it began with; null for none.
const uint8_t* window_filter(const WindowRecord& record);
// The record in the buffer is not deleted and passes the window's filter.
bool accepted(const WindowRecord& record);
// The boundary expressions, on the record in the buffer.
bool beyond_bottom(const WindowRecord& record);
bool beyond_top(const WindowRecord& record);

// One accepted record forward or backward from the current one: true when the work area is on
// it, false at the end of the table, at its beginning or at a boundary.
bool step_forward(const WindowRecord& record);
bool step_backward(const WindowRecord& record);
// Walks backward over up to n accepted records: how many it passed.
int walk_backward(const WindowRecord& record, int n);

// Fills the row table from the current record and returns to it; the bar stays on its row
// when that still shows a record, else goes to the last filled row (the first when none).
void fill_from_current(WindowRecord& record);
// Goes to record n and fills from there.
void fill_from(WindowRecord& record, int32_t n);

// Command 1912: measures, finds the top and bottom records and the count, fills from `open`.
void fill_window(WindowRecord& record, int32_t open, bool font_measured = false);

enum class MaximumRule { kAfterFill, kAfterResize };
int16_t vertical_maximum(const WindowRecord& record, MaximumRule rule);

// The scroll position that shows record n at the top of the page.
int16_t position_estimate(WindowRecord& record, int32_t n);
// The record a scroll position 0 < p < maximum starts the page at (the work area is left on
// it).
int32_t record_at_position(WindowRecord& record, int p);

// The row under the bar (0 when none is marked).
int current_row(const WindowRecord& record);
void set_current_row(WindowRecord& record, int row);
// The last row that shows a record, -1 when none.
int last_filled_row(const WindowRecord& record);
// The row that shows record n, -1 when none.
int row_of_record(const WindowRecord& record, int32_t n);
void clear_painted(WindowRecord& record);

}  // namespace kordin::browse
