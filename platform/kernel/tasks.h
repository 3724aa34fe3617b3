// Tasks and the engine lock.
//
// Every thread is a task: GetCurrentTask gives it a 16-bit task handle on first use. A host or
// a test may act as a named task for a while through TaskScope. One engine lock admits one call
// at a time into the library, the cooperative scheduling the engine assumes; every wait
// (message loops, lock retries, sleeps) releases it through WaitScope so other tasks run.
#pragma once

#include "kordin_win_kernel.h"

namespace kordin::kernel {

// Makes the calling thread act as `task` until the scope ends (scopes nest).
class TaskScope {
 public:
  explicit TaskScope(HTASK task);
  ~TaskScope();
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;

 private:
  HTASK previous_;
};

// Issues a task handle that no thread has yet, for a TaskScope.
HTASK new_task_handle();

// Holds the engine lock for one call into the library. Re-entrant: an export that calls
// another export inside the library holds it once more.
class LibraryCall {
 public:
  LibraryCall();
  ~LibraryCall();
  LibraryCall(const LibraryCall&) = delete;
  LibraryCall& operator=(const LibraryCall&) = delete;
};

// Gives the engine lock up entirely (whatever the nesting) while a wait runs, and takes it
// back at the end of the scope. Harmless when the thread does not hold the lock.
class WaitScope {
 public:
  WaitScope();
  ~WaitScope();
  WaitScope(const WaitScope&) = delete;
  WaitScope& operator=(const WaitScope&) = delete;

 private:
  int depth_;
};

// The calling thread's task (GetCurrentTask, for the library's own use).
HTASK current_task();

// True while the calling thread holds the engine lock.
bool holds_engine_lock();

// Sleeps for `milliseconds` with the engine lock released.
void sleep_released(int milliseconds);

}  // namespace kordin::kernel
