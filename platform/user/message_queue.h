// The tasks' message queues: waiting for input, what a task has to read, queued input.
#pragma once

#include "kordin_win_windows.h"

namespace kordin::user {

// Runs whatever a waiting loop must do before sleeping: compose, idle hook, display input.
// Returns false when nothing can ever arrive (the unattended case).
bool wait_for_input(int timeout_ms);
// True when the calling task has something to read: posted, input, paint or a due timer.
bool task_has_work(HWND filter);
// Queues an input message for a task.
void post_input(HTASK task, const MSG& msg);
// Moves the task's newest input message to the front (TranslateMessage's character).
void promote_last_input(HWND window);

}  // namespace kordin::user
