// Tracking a press on a scroll bar, shared by a window's own bars and the SCROLLBAR control:
// what a press in progress shows (the pressed part, and the thumb where the mouse drags it; the
// bar's own position moves only when its owner sets it) and the loop that runs it.
#pragma once

#include "platform/user/scroll_bar_parts.h"

namespace kordin::user {

struct ScrollTracking {
  HWND window = 0;
  int bar = -1;
  ScrollPart pressed = ScrollPart::kNone;
  int thumb_edge = -1;  // the dragged thumb's leading edge, -1 when not dragging
};

ScrollTracking& scroll_tracking();

// Runs a press on a scroll bar: its part sends WM_VSCROLL or WM_HSCROLL codes until let go.
void track_scroll_bar(HWND window, int bar, POINT screen);

}  // namespace kordin::user
