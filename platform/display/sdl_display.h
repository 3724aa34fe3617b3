// The SDL2 display: the desktop frame in one native window, with keyboard and mouse.
#pragma once

#include <memory>
#include <string>

#include "platform/display/display.h"

namespace kordin::display {

// Opens the SDL display; null (with the reason in `why_not`) when SDL cannot start.
std::unique_ptr<Display> open_sdl_display(std::string& why_not);

}  // namespace kordin::display

namespace kordin::display {

// Puts a left-button click at a desktop position into SDL's own event queue, as the
// native window would deliver it (for tests of the SDL path).
bool post_native_click(int x, int y);

}  // namespace kordin::display
