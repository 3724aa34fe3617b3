// Tasks and the engine lock.
#include "platform/kernel/tasks.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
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
__attribute__((tls_model("initial-exec"))) thread_local HTASK t_own_task = 0;
__attribute__((tls_model("initial-exec"))) thread_local HTASK t_acting_task = 0;

// Gives the thread's own handle back when the thread ends.
struct OwnTaskRelease {
  ~OwnTaskRelease() {
    if (t_own_task != 0) task_table().release(t_own_task);
  }
};

// The thread's first call: its handle is issued (and given back when the thread ends).
[[gnu::cold, gnu::noinline]] HTASK issue_own_task() {
  thread_local OwnTaskRelease release;
  t_own_task = task_table().issue();
  return t_own_task;
}

HTASK own_task() {
  if (t_own_task != 0) [[likely]] return t_own_task;
  return issue_own_task();
}

// The engine lock: one owning thread with a nesting depth. The owner knows itself by its own
// depth (thread-local), so a call from the thread that holds the lock touches nothing shared.
// Taking a free lock and giving it back are one atomic operation each; the mutex and the
// condition variable are used only when a thread has to wait, and a waiter is woken only
// when one has said it waits (the state kHeldWithWaiters), so a call nobody waits for
// signals nothing.
constexpr int kFree = 0;
constexpr int kHeld = 1;
constexpr int kHeldWithWaiters = 2;

constinit std::atomic<int> g_lock_state{kFree};
// The calling thread's depth in the lock: 0 when it does not hold it. Initial-exec: the
// library's few per-thread words are reached without a call.
__attribute__((tls_model("initial-exec"))) thread_local int t_depth = 0;

struct Waiting {
  std::mutex mutex;
  std::condition_variable free;
};

Waiting& waiting() {
  static Waiting* shared = new Waiting;  // never destroyed: threads may wait after main()
  return *shared;
}

// The bias: while one thread alone has called into the library, it takes and gives back the
// lock without an atomic read-modify-write (two of them cost about as much as the rest of a
// call that does no work). The first thread to take the lock keeps it held for good and only
// marks whether it is inside (g_bias_inside, written by that thread alone). Another thread
// that finds the lock held ends the bias once and for all: it announces the end, makes every
// thread of the process pass a memory barrier (membarrier), so that the owner either is seen
// inside or sees the end before it goes in, waits until the owner is outside, and takes over
// the lock the bias held. From then on every thread takes the lock as above.
constexpr int kBiasNotYet = 0;
constexpr int kBiased = 1;
constexpr int kBiasEnding = 2;
constexpr int kBiasEnded = 3;

// The thread sanitizer cannot see the order the process-wide barrier makes: under it the lock
// is never biased, so what it checks is the lock every thread takes.
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#else
constexpr bool kThreadSanitizer = false;
#endif

constinit std::atomic<int> g_bias{kBiasNotYet};
constinit std::atomic<const void*> g_bias_owner{nullptr};
constinit std::atomic<int> g_bias_inside{0};
// The calling thread holds the lock through the bias.
__attribute__((tls_model("initial-exec"))) thread_local bool t_biased = false;

const void* this_thread() { return &t_depth; }

// A memory barrier in every running thread of the process; false when the system has none.
bool barrier_in_every_thread() {
  if (::syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0) return true;
  // A child process after fork must register again.
  return ::syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0 &&
         ::syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0;
}

[[gnu::noinline]] void wake_waiters() {
  Waiting& w = waiting();
  std::lock_guard<std::mutex> hold(w.mutex);
  w.free.notify_all();
}

void leave_biased() {
  g_bias_inside.store(0, std::memory_order_release);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (g_bias.load(std::memory_order_relaxed) == kBiasEnding) [[unlikely]] wake_waiters();
}

// The owner's way in: true when it is inside through the bias.
bool enter_biased() {
  if (g_bias.load(std::memory_order_relaxed) != kBiased ||
      g_bias_owner.load(std::memory_order_relaxed) != this_thread()) {
    return false;
  }
  g_bias_inside.store(1, std::memory_order_relaxed);
  // The ender's barrier orders the store above before the load below.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (g_bias.load(std::memory_order_relaxed) == kBiased) [[likely]] return true;
  leave_biased();  // the bias is ending: go the ordinary way
  return false;
}

// Called by the first thread to take the lock, holding it: the lock stays held by the bias.
[[gnu::cold, gnu::noinline]] void start_bias() {
  const bool registered = !kThreadSanitizer &&
      ::syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
  if (!registered) {
    g_bias.store(kBiasEnded, std::memory_order_relaxed);
    return;
  }
  g_bias_owner.store(this_thread(), std::memory_order_relaxed);
  g_bias_inside.store(1, std::memory_order_relaxed);
  g_bias.store(kBiased, std::memory_order_release);
  t_biased = true;
}

// Ends the bias when it stands (under the waiting mutex); true when the lock it held is now the
// caller's.
bool end_bias(std::unique_lock<std::mutex>& hold) {
  int biased = kBiased;
  if (!g_bias.compare_exchange_strong(biased, kBiasEnding, std::memory_order_acq_rel)) {
    return false;
  }
  barrier_in_every_thread();
  // The owner wakes the waiters when it leaves; the timeout covers a wake-up it missed.
  while (g_bias_inside.load(std::memory_order_acquire) != 0) {
    waiting().free.wait_for(hold, std::chrono::milliseconds(1));
  }
  g_bias.store(kBiasEnded, std::memory_order_release);
  return true;
}

// A waiter marks the lock as waited for before it sleeps, under the mutex, so the holder that
// lets go after the mark takes the mutex and wakes it; a lock taken from the waiting state
// keeps the mark, which costs at most one spare wake-up. A lock held by the bias is taken over.
[[gnu::noinline]] void wait_for_lock() {
  Waiting& w = waiting();
  std::unique_lock<std::mutex> hold(w.mutex);
  while (g_lock_state.exchange(kHeldWithWaiters, std::memory_order_acquire) != kFree) {
    if (end_bias(hold)) return;
    if (g_bias.load(std::memory_order_acquire) == kBiasEnded) {
      w.free.wait(hold);
    } else {
      // The bias is starting or ending: its owner wakes nobody, so look again soon.
      w.free.wait_for(hold, std::chrono::milliseconds(1));
    }
  }
}

[[gnu::noinline]] void wake_a_waiter() {
  Waiting& w = waiting();
  std::lock_guard<std::mutex> hold(w.mutex);
  w.free.notify_one();
}

void take_lock(int depth) {
  if (t_depth > 0) {
    t_depth += depth;
    return;
  }
  if (enter_biased()) [[likely]] {
    t_biased = true;
    t_depth = depth;
    return;
  }
  t_biased = false;
  int expected = kFree;
  if (!g_lock_state.compare_exchange_strong(expected, kHeld, std::memory_order_acquire))
      [[unlikely]] {
    wait_for_lock();
  }
  t_depth = depth;
  if (g_bias.load(std::memory_order_relaxed) == kBiasNotYet) [[unlikely]] start_bias();
}

void let_go() {
  if (t_biased) [[likely]] {
    leave_biased();
    return;
  }
  if (g_lock_state.exchange(kFree, std::memory_order_release) == kHeldWithWaiters) [[unlikely]] {
    wake_a_waiter();
  }
}

void leave_lock() {
  if (t_depth == 0) return;
  if (--t_depth == 0) let_go();
}

// Gives the lock up whatever the depth; returns the depth held (0 when not held).
int give_up_lock() {
  const int depth = t_depth;
  if (depth == 0) return 0;
  t_depth = 0;
  let_go();
  return depth;
}

}  // namespace

TaskScope::TaskScope(HTASK task) : previous_(t_acting_task) { t_acting_task = task; }

TaskScope::~TaskScope() { t_acting_task = previous_; }

HTASK new_task_handle() { return task_table().issue(); }

LibraryCall::LibraryCall() { take_lock(1); }

LibraryCall::~LibraryCall() { leave_lock(); }

WaitScope::WaitScope() : depth_(give_up_lock()) {}

WaitScope::~WaitScope() {
  if (depth_ > 0) take_lock(depth_);
}

bool holds_engine_lock() { return t_depth > 0; }

HTASK current_task() {
  if (t_acting_task != 0) [[unlikely]] return t_acting_task;  // a TaskScope (hosts, tests)
  return own_task();
}

void sleep_released(int milliseconds) {
  WaitScope wait;
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace kordin::kernel

HTASK GetCurrentTask(void) { return kordin::kernel::current_task(); }
