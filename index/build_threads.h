// The threads an index build sorts on: as many as the machine has cores, or the number that
// KORDIN_BUILD_THREADS gives (1 keeps the whole build on the calling thread). The threads run
// only code that touches nothing but the memory handed to them: the evaluator, the record
// buffer and the files stay with the calling thread.
#pragma once

#include <functional>

namespace kordin::index {

// At least 1.
int build_thread_count();

// Runs work(0) ... work(count - 1) and returns when all have run: work(0) on the calling
// thread, each other part on a thread of its own. A part whose thread cannot be started runs
// on the calling thread.
void run_on_threads(int count, const std::function<void(int)>& work);

}  // namespace kordin::index
