// A window's own scroll bars (WS_VSCROLL, WS_HSCROLL): where they lie and drawing them.
#pragma once

#include "kordin_win_common.h"
#include "platform/user/window_table.h"

namespace kordin::user {

// A bar's rectangle in window coordinates (empty when the window does not show it).
RECT scroll_bar_rect(const Window& w, int bar);
// Draws the window's scroll bars (and the corner between them).
void paint_scroll_bars(Window& w, HDC window_dc);
// Draws one of the window's bars again now.
void redraw_scroll_bar(Window& w, int bar);

}  // namespace kordin::user
