// Moving through the browse range: vertical scrolling by line, page and thumb, horizontal
// scrolling in characters, resizing, the navigation keys, the click that moves the bar, and
// going to the record of the current row.
#pragma once

#include "browse/window_record.h"
#include "kordin_types.h"

namespace kordin::browse {

// Scroll codes of WM_VSCROLL and WM_HSCROLL.
enum ScrollCode : int {
  kLineUp = 0,
  kLineDown = 1,
  kPageUp = 2,
  kPageDown = 3,
  kThumbPosition = 4,
  kThumbTrack = 5,
};

void vertical_scroll(WindowRecord& record, int code, int position);
void horizontal_scroll(WindowRecord& record, int code, int position);
// WM_SIZE with the new client size.
void resize(WindowRecord& record, int width, int height);
// WM_KEYDOWN.
void key_down(WindowRecord& record, int key);
// WM_LBUTTONDOWN at a client point.
void click(WindowRecord& record, int x, int y);

// The lowest row that is fully visible in the client area.
int last_full_row(const WindowRecord& record);

// Goes to the record of the current row (the first when none is current): true when the work
// area is on it; 970 or the retry question 2916 otherwise.
bool go_to_current_row(WindowRecord& record);

// Gives the scroll bars the record's ranges and positions.
void show_scroll_bars(const WindowRecord& record);

}  // namespace kordin::browse
