// What every control does alike: keeping the font it was given, repainting when its text
// changes, registering its class with the window manager.
#pragma once

#include "kordin_win_dialogs.h"
#include "kordin_win_gdi.h"

namespace kordin::controls {

// Answers WM_SETFONT (repainting when it asks to) and WM_GETFONT with the control's `font`.
LRESULT font_message(HWND window, HFONT& font, UINT message, WPARAM wparam, LPARAM lparam);

// WM_SETTEXT as the window manager does it, then the whole control repainted.
LRESULT set_text_and_repaint(HWND window, WPARAM wparam, LPARAM lparam);

// Registers one control class as a built-in class of the window manager.
void register_control_class(const char* name, WNDPROC procedure, UINT style, LPCSTR cursor);

}  // namespace kordin::controls
