// What the controls of platform/controls use of the window manager besides the public calls:
// registering a built-in class, the brush of a class background, a window's text in place,
// and the entry through which they hand their classes over.
#pragma once

#include <string>

#include "kordin_win_windows.h"

namespace kordin::user {

ATOM register_class(const WNDCLASS& wc, bool built_in);

// Brush for a WNDCLASS background value (a brush, or a system colour index + 1).
HBRUSH class_brush(HBRUSH background);

// The window's text as the window manager holds it (an edit control edits it in place).
std::string& window_text(HWND window);

// The controls register their classes through this entry, which the window manager runs with
// its own built-in classes; set by controls::install_controls.
using ControlClasses = void (*)();
void set_control_classes(ControlClasses register_classes);

}  // namespace kordin::user
