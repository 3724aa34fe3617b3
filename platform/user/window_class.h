// Window classes as the window manager looks them up, and the names callers pass for them.
#pragma once

#include <string>

#include "kordin_win_common.h"
#include "platform/user/window_table.h"

namespace kordin::user {

// The class registered under `atom`, or null.
WindowClass* find_class_atom(ATOM atom);
// A name a caller passed: its text, "#<number>" for MAKEINTRESOURCE, empty for null.
std::string text_of(LPCSTR text);

}  // namespace kordin::user
