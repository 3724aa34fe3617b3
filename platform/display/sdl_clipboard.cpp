// The system clipboard through SDL: the display on a screen is the SDL one, so SDL's video
// subsystem is up exactly when there is a system clipboard to share.
#include <SDL.h>

#include "platform/display/display.h"
#include "platform/display/system_clipboard.h"

namespace kordin::display {

bool system_clipboard_present() {
  return !current().headless() && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool put_system_clipboard_text(const std::string& utf8) {
  return system_clipboard_present() && SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool system_clipboard_text(std::string& utf8) {
  if (!system_clipboard_present()) return false;
  utf8.clear();
  if (!SDL_HasClipboardText()) return true;
  char* text = SDL_GetClipboardText();  // "" with an error when it cannot be read
  if (text) utf8 = text;
  SDL_free(text);
  return true;
}

}  // namespace kordin::display
