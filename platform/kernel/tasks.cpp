// Tasks and the engine lock.
#include "platform/kernel/tasks.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kordin::kernel {
namespace {

// The process-wide table of task handles in use. Handles are issued round the counter, so a
// handle given back by an ended thread is issued again only after every other number has been.
class TaskTable {
 public:
  TaskTable() : used_(kSlots, false) {}

  HTASK issue() {
    std::lock_guard<std::mutex> hold(mutex_);
    for (int tried = 1; tried < kSlots; ++tried) {
      next_ = next_ % (kSlots - 1) + 1;  // 1 .. 65535, never 0
      if (!used_[next_]) {
        used_[next_] = true;
        return static_cast<HTASK>(next_);
      }
    }
    return 0;
  }

  void release(HTASK task) {
    std::lock_guard<std::mutex> hold(mutex_);
    used_[task] = false;
  }

 private:
  static constexpr int kSlots = 65536;
  std::mutex mutex_;
  std::vector<bool> used_;
  int next_ = 0;
};

TaskTable& task_table() {
  // Never destroyed: threads ending after main() still give their handles back.
  static TaskTable* table = new TaskTable;
  return *table;
}

// Trivially destructible, so GetCurrentTask stays usable in any thread_local destructor.
thread_local HTASK t_own_task = 0;
thread_local HTASK t_acting_task = 0;

// Gives the thread's own handle back when the thread ends.
struct OwnTaskRelease {
  ~OwnTaskRelease() {
    if (t_own_task != 0) task_table().release(t_own_task);
  }
};

HTASK own_task() {
  if (t_own_task == 0) {
    thread_local OwnTaskRelease release;
    t_own_task = task_table().issue();
  }
  return t_own_task;
}

// The engine lock: one owning thread with a nesting depth.
class EngineLock {
 public:
  void take(int depth) {
    std::unique_lock<std::mutex> hold(mutex_);
    const auto me = std::this_thread::get_id();
    if (depth_ > 0 && owner_ == me) {
      depth_ += depth;
      return;
    }
    free_.wait(hold, [this] { return depth_ == 0; });
    owner_ = me;
    depth_ = depth;
  }

  void leave() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
    if (--depth_ == 0) {
      owner_ = std::thread::id();
      free_.notify_one();
    }
  }

  // Gives the lock up whatever the depth; returns the depth held (0 when not held).
  int give_up() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return 0;
    const int depth = depth_;
    depth_ = 0;
    owner_ = std::thread::id();
    free_.notify_one();
    return depth;
  }

  bool held_by_me() {
    std::lock_guard<std::mutex> hold(mutex_);
    return depth_ > 0 && owner_ == std::this_thread::get_id();
  }

 private:
  std::mutex mutex_;
  std::condition_variable free_;
  std::thread::id owner_;
  int depth_ = 0;
};

EngineLock& engine_lock() {
  static EngineLock* lock = new EngineLock;
  return *lock;
}

}  // namespace

TaskScope::TaskScope(HTASK task) : previous_(t_acting_task) { t_acting_task = task; }

TaskScope::~TaskScope() { t_acting_task = previous_; }

HTASK new_task_handle() { return task_table().issue(); }

LibraryCall::LibraryCall() { engine_lock().take(1); }

LibraryCall::~LibraryCall() { engine_lock().leave(); }

WaitScope::WaitScope() : depth_(engine_lock().give_up()) {}

WaitScope::~WaitScope() {
  if (depth_ > 0) engine_lock().take(depth_);
}

bool holds_engine_lock() { return engine_lock().held_by_me(); }

void sleep_released(int milliseconds) {
  WaitScope wait;
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace kordin::kernel

HTASK GetCurrentTask(void) {
  using namespace kordin::kernel;
  return t_acting_task != 0 ? t_acting_task : own_task();
}
