// Input from the display: turned into messages, and the key and mouse state they leave.
#pragma once

#include "kordin_win_windows.h"

namespace kordin::user {

// Pulls one raw input event from the display and turns it into messages; false for none.
bool pump_one_input(int timeout_ms);
// WM_SYSKEYUP of VK_MENU: the platform marks, in a bit Windows leaves reserved, an Alt key let
// go with no other key pressed since its own press (the tap that opens the menu bar).
constexpr LPARAM kAltTappedBit = 1L << 25;
// Tells the key state the message read (GetKeyState follows messages as they are read).
void note_key_message(const MSG& msg);
// The current mouse position on the desktop.
POINT mouse_position();

}  // namespace kordin::user
