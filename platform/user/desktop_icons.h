// The desktop's icons of minimised windows.
#pragma once

typedef struct _cairo_surface cairo_surface_t;

namespace kordin::user {

// Draws the icons of minimised windows with their titles.
void draw_desktop_icons(cairo_surface_t* frame);

}  // namespace kordin::user
