/*
 * Ages copies of file data by pairing a clock reading with the process's write generation: the
 * stamp taken at a read is compared with both when the copy is wanted again.
 */
#include "engine/read_stamp.h"

#include "engine/engine_state.h"
#include "engine/work_area.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/files.h"

namespace kordin::engine {

namespace {

constexpr int64_t kLifeMicroseconds = 50000;

// Asked at every step of a walk: a clock a few milliseconds coarse is good enough for 50 ms.
StampClock g_clock = kernel::coarse_microseconds;

int64_t now_microseconds() { return g_clock(); }

}  // namespace

ReadStamp stamp_now() { return {now_microseconds(), kernel::write_generation()}; }

bool stamp_fresh(const ReadStamp& stamp) {
  // The age must stay under the limit: a copy stamped at 1000000 is good until 1049999 and stale
  // at 1050000.
  return stamp.generation == kernel::write_generation() &&
         now_microseconds() - stamp.microseconds < kLifeMicroseconds;
}

void set_stamp_clock(StampClock clock) { g_clock = clock ? clock : kernel::coarse_microseconds; }

bool stamp_fresh(const WorkArea& area, const ReadStamp& stamp) {
  if (area.exclusive) return stamp.generation == kernel::write_generation();
  return stamp_fresh(stamp);
}


bool reuse_allowed(const WorkArea& area) {
  if (area.exclusive) return true;
  // A shared table needs both lock fields clear.
  return engine().lock_mode == 2 && area.lock_state == kNoLock && area.locked_record == 0;
}

}  // namespace kordin::engine
