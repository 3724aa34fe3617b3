// What a scroll bar press in progress shows: the pressed part, and the thumb where the mouse
// drags it (the window's own position moves only when its procedure sets it).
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
// Draws one of the window's bars again now.
void redraw_scroll_bar(Window& w, int bar);

}  // namespace kordin::user
