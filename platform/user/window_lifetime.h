// Each part of the window manager forgets a window being destroyed (DestroyWindow calls them all).
#pragma once

#include "kordin_types.h"

namespace kordin::user {

void focus_forget(HWND window);
void timers_forget(HWND window);
void queue_forget(HWND window);
void caret_forget(HWND window);

}  // namespace kordin::user
