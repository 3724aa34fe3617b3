// The clipboard of the system the desktop is shown on, in UTF-8 text. Only a display on a
// screen has one; the headless display has none, and the window system keeps its own.
#pragma once

#include <string>

namespace kordin::display {

// True when the current display shares a system clipboard.
bool system_clipboard_present();
// Makes `utf8` the system clipboard's text (empty text empties it); false without one.
bool put_system_clipboard_text(const std::string& utf8);
// The system clipboard's text; false without a system clipboard, empty when it holds none.
bool system_clipboard_text(std::string& utf8);

}  // namespace kordin::display
