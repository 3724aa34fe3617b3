// The moment this process meets another program's lock: while a LockRefusals lives, every
// byte-range lock request goes to the platform as usual, and a refused one (busy) is noted, so
// that a test lets the other program go only once its lock was met, never after a guessed
// sleep. The lock layer is the process's: one LockRefusals at a time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/locks.h"
#include "platform/kernel/byte_locks.h"

namespace kordin::testing {

class LockRefusals {
 public:
  using Clock = std::chrono::steady_clock;

  LockRefusals() {
    state().refused = 0;
    engine::set_byte_lock_layer(&kLayer);
  }
  ~LockRefusals() { engine::set_byte_lock_layer(nullptr); }
  LockRefusals(const LockRefusals&) = delete;
  LockRefusals& operator=(const LockRefusals&) = delete;

  // Waits (on another thread than the one asking for the lock) until a request was refused:
  // true, or false when none was within `limit`.
  bool wait_for_refusal(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> hold(state().mutex);
    return state().noted.wait_for(hold, limit, [] { return state().refused > 0; });
  }
  int refused() {
    std::lock_guard<std::mutex> hold(state().mutex);
    return state().refused;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable noted;
    int refused = 0;
  };
  static State& state() {
    static State s;
    return s;
  }
  static kernel::LockResult lock(HFILE file, uint64_t offset, uint64_t length) {
    const kernel::LockResult result = kernel::lock_region(file, offset, length);
    if (result == kernel::LockResult::busy) {
      std::lock_guard<std::mutex> hold(state().mutex);
      ++state().refused;
      state().noted.notify_all();
    }
    return result;
  }
  static kernel::LockResult unlock(HFILE file, uint64_t offset, uint64_t length) {
    return kernel::unlock_region(file, offset, length);
  }
  static kernel::LockResult test(HFILE file, uint64_t offset, uint64_t length) {
    return kernel::test_region(file, offset, length);
  }
  static constexpr engine::ByteLockLayer kLayer{lock, unlock, test};
};

}  // namespace kordin::testing
