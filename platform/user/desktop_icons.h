// The desktop's icons of minimised windows.
#pragma once

#include "kordin_win_common.h"

typedef struct _cairo_surface cairo_surface_t;

namespace kordin::user {

// Draws the icons of minimised windows with their titles.
void draw_desktop_icons(cairo_surface_t* frame);

struct Window;
// A press on a minimised window's icon at `screen`: dragged further than a double click's
// slack, the icon follows the mouse and stays where it is let go (Escape puts it back, and it
// stays on the desktop); let go where it was pressed, the icon's system menu opens.
void press_on_icon(Window& w, POINT screen);

}  // namespace kordin::user
