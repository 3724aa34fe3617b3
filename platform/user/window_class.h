// Window classes as the window manager looks them up, and callers' text.
#pragma once

#include <string>

#include "kordin_win_common.h"
#include "platform/user/window_table.h"

namespace kordin::user {

WindowClass* find_class_atom(ATOM atom);
std::string text_of(LPCSTR text);

}  // namespace kordin::user
