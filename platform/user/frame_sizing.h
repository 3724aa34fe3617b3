// Moving and sizing a window by its frame, with the mouse or the keyboard.
#pragma once

#include "kordin_win_common.h"
#include "platform/user/window_table.h"

typedef struct _cairo_surface cairo_surface_t;

namespace kordin::user {

// Runs SC_MOVE or SC_SIZE: with the mouse from `screen`, or from the keyboard when the
// command's low four bits are 0.
void track_move_size(Window& w, WPARAM command, POINT screen);
// The sizing hit code (HTLEFT ... HTBOTTOMRIGHT) of a window point in the frame, or 0.
int sizing_hit(const Window& w, POINT in_window);
// The outline a move or size draws over the desktop while it runs.
void draw_tracking_outline(cairo_surface_t* frame);

}  // namespace kordin::user
