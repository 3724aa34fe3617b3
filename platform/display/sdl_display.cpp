// The SDL2 display (filled in below the headless one; until then SDL is reported missing).
#include "platform/display/sdl_display.h"

namespace kordin::display {

std::unique_ptr<Display> open_sdl_display(std::string& why_not) {
  why_not = "not built yet";
  return nullptr;
}

}  // namespace kordin::display
