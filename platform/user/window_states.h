// A top-level window's frame and states: measured again when its frame changes, minimised,
// maximised, restored; its size limits and its icon's place.
#pragma once

#include "kordin_win_windows.h"
#include "platform/user/window_table.h"

namespace kordin::user {

// The window's frame or its menu bar changed: the client area is measured again, the frame
// drawn again, and WM_SIZE tells when the client size changed.
void frame_changed(Window& w);
// Minimises, maximises or restores a top-level window.
void minimize_window(Window& w);
void maximize_window(Window& w);
void restore_window(Window& w);
// Fills a window's MINMAXINFO with the defaults and lets the window change it.
MINMAXINFO min_max_info(Window& w);
// The rectangle an icon and its title cover on the desktop, for hit testing.
RECT icon_rect(const Window& w);

}  // namespace kordin::user
