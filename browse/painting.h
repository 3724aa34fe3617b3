// Painting a browse window: the heading band in the flat or three-dimensional look, the grid,
// the rows that are not drawn yet and the bar; and moving the bar by inverting two rows.
#pragma once

#include "browse/window_record.h"

namespace kordin::browse {

// WM_PAINT (and after every menu command): inside BeginPaint/EndPaint.
void paint_window(WindowRecord& record);

// Inverts the bar at row top y (the flat look first draws its grey row lines again).
void invert_bar(WindowRecord& record, int y);

// Moves the bar from the current row to `row` by inverting both.
void move_bar(WindowRecord& record, int row);

// Derived sizes of the browse font (pixels).
int heading_band_height(const WindowRecord& record);
int first_row_top(const WindowRecord& record);
int row_pitch(const WindowRecord& record);
int bar_height(const WindowRecord& record);
// A row with this top y is fully visible in a client area `bottom` high.
bool fully_visible(const WindowRecord& record, int y, int bottom);

}  // namespace kordin::browse
