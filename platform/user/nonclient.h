// The non-client area: a window's client rectangle by style, hit testing, drawing the frame and a
// press on it.
#pragma once

#include "kordin_win_common.h"
#include "platform/user/window_table.h"

namespace kordin::user {

// Shrinks a window rectangle (window coordinates) to its client rectangle by style, and by
// the height of its menu bar.
RECT client_for(DWORD style, DWORD ex_style, int width, int height, int menu_height);
LRESULT nc_hit_test(Window& w, POINT screen);
void nc_paint(Window& w);
// Handles a press in the non-client area (caption drag, system menu, minimise).
void nc_button_down(Window& w, int hit, POINT screen);

}  // namespace kordin::user
