// Timers as the message queue reads them.
#pragma once

#include "kordin_win_windows.h"

namespace kordin::user {

// The milliseconds until the task's next timer is due (-1 for none).
int next_timer_due(HTASK task);
// Takes a due timer of the task into `msg`.
bool take_timer(HTASK task, HWND filter, MSG& msg, bool remove);

}  // namespace kordin::user
