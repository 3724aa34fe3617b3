// Tasks and the engine lock, with real threads.
#include "platform/kernel/tasks.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace kordin::kernel {
namespace {

// Waits until thread `thread` of this process sleeps in the kernel on a futex (a mutex or a
// condition variable), where a thread waiting for the engine lock goes: true, or false when
// it did not within ten seconds.
bool sleeps_on_a_futex(pid_t thread) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const std::string name = "/proc/self/task/" + std::to_string(thread) + "/syscall";
  do {
    long number = -1;
    std::ifstream(name) >> number;
    if (number == SYS_futex) return true;
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < give_up);
  return false;
}

TEST(Tasks, EachLiveThreadHasItsOwnStableHandle) {
  constexpr int kThreads = 8;
  std::vector<HTASK> seen(kThreads);
  std::mutex mutex;
  std::condition_variable all_started;
  int started = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      const HTASK first = GetCurrentTask();
      // Keep every thread alive until all have a handle, so none can be given back and reused.
      std::unique_lock<std::mutex> hold(mutex);
      ++started;
      all_started.notify_all();
      all_started.wait(hold, [&] { return started == kThreads; });
      seen[i] = GetCurrentTask() == first ? first : 0;
    });
  }
  for (auto& thread : threads) thread.join();
  const std::set<HTASK> distinct(seen.begin(), seen.end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads));
  EXPECT_EQ(distinct.count(0), 0u);
  EXPECT_EQ(distinct.count(GetCurrentTask()), 0u);
}

TEST(Tasks, TaskScopesNestAndRestore) {
  const HTASK own = GetCurrentTask();
  const HTASK first = new_task_handle();
  const HTASK second = new_task_handle();
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_NE(first, own);
  {
    TaskScope outer(first);
    EXPECT_EQ(GetCurrentTask(), first);
    {
      TaskScope inner(second);
      EXPECT_EQ(GetCurrentTask(), second);
      // Another thread is not affected by this thread's scope.
      HTASK other = 0;
      std::thread([&] { other = GetCurrentTask(); }).join();
      EXPECT_NE(other, second);
      EXPECT_NE(other, 0);
    }
    EXPECT_EQ(GetCurrentTask(), first);
  }
  EXPECT_EQ(GetCurrentTask(), own);
}

TEST(EngineLock, AdmitsOneThreadAtATimeAndIsReentrant) {
  std::atomic<int> inside{0};
  std::atomic<int> most_inside{0};
  std::atomic<bool> lost_lock{false};
  auto work = [&] {
    for (int i = 0; i < 2000; ++i) {
      LibraryCall call;
      const int now = ++inside;
      if (now > most_inside) most_inside = now;
      {
        LibraryCall nested;  // an export calling another export
        if (!holds_engine_lock()) lost_lock = true;
      }
      if (!holds_engine_lock()) lost_lock = true;
      std::this_thread::yield();
      --inside;
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back(work);
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(most_inside.load(), 1);
  EXPECT_FALSE(lost_lock.load());
  EXPECT_FALSE(holds_engine_lock());
}

// The first thread to take the lock holds it alone, without atomic operations, until another
// thread comes: that one must still wait until the first has left.
TEST(EngineLock, TheFirstThreadsLockKeepsAnotherOutUntilItLeaves) {
  std::atomic<pid_t> other_thread{0};
  std::atomic<bool> other_inside{false};
  std::thread other;
  {
    LibraryCall first;
    other = std::thread([&] {
      other_thread = ::gettid();
      LibraryCall call;
      other_inside = true;
    });
    while (other_thread == 0) std::this_thread::yield();
    EXPECT_TRUE(sleeps_on_a_futex(other_thread)) << "the other thread never waited for the lock";
    EXPECT_FALSE(other_inside.load());
  }
  other.join();
  EXPECT_TRUE(other_inside.load());
  LibraryCall again;  // the first thread comes back the ordinary way
  EXPECT_TRUE(holds_engine_lock());
}

TEST(EngineLock, WaitScopeLetsAnotherThreadInAndRestoresTheDepth) {
  std::mutex mutex;
  std::condition_variable changed;
  bool other_got_in = false;

  LibraryCall outer;
  std::thread other;
  {
    LibraryCall inner;
    other = std::thread([&] {
      LibraryCall call;  // blocks until the main thread waits
      std::lock_guard<std::mutex> hold(mutex);
      other_got_in = true;
      changed.notify_all();
    });
    {
      WaitScope wait;
      EXPECT_FALSE(holds_engine_lock());
      std::unique_lock<std::mutex> hold(mutex);
      changed.wait(hold, [&] { return other_got_in; });
    }
    EXPECT_TRUE(holds_engine_lock());
  }
  // Both levels came back: leaving the inner call still holds the outer one.
  EXPECT_TRUE(holds_engine_lock());
  other.join();
}

TEST(EngineLock, SleepReleasedAndUnheldWaitsAreHarmless) {
  {
    WaitScope wait;  // not holding the lock
    EXPECT_FALSE(holds_engine_lock());
  }
  EXPECT_FALSE(holds_engine_lock());

  std::atomic<bool> other_got_in{false};
  LibraryCall call;
  std::thread other([&] {
    LibraryCall inside;
    other_got_in = true;
  });
  // Ends only because each sleep gives the lock up.
  while (!other_got_in) sleep_released(1);
  EXPECT_TRUE(holds_engine_lock());
  other.join();
}

}  // namespace
}  // namespace kordin::kernel
