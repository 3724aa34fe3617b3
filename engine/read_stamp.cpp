#include "engine/read_stamp.h"

#include "engine/engine_state.h"
#include "engine/work_area.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/files.h"

namespace kordin::engine {

namespace {

constexpr int64_t kLifeMicroseconds = 50000;

int64_t (*g_test_clock)() = nullptr;

// Asked at every step of a walk: a clock a few milliseconds coarse is good enough for 50 ms.
int64_t now_microseconds() { return g_test_clock ? g_test_clock() : kernel::coarse_microseconds(); }

}  // namespace

ReadStamp stamp_now() { return {now_microseconds(), kernel::write_generation()}; }

bool stamp_fresh(const ReadStamp& stamp) {
  return stamp.generation == kernel::write_generation() &&
         now_microseconds() - stamp.microseconds < kLifeMicroseconds;
}

bool stamp_fresh(const WorkArea& area, const ReadStamp& stamp) {
  if (area.exclusive) return stamp.generation == kernel::write_generation();
  return stamp_fresh(stamp);
}

void set_reuse_clock_for_tests(int64_t (*clock)()) { g_test_clock = clock; }

bool reuse_allowed(const WorkArea& area) {
  if (area.exclusive) return true;
  return engine().lock_mode == 2 && area.lock_state == kNoLock && area.locked_record == 0;
}

}  // namespace kordin::engine
