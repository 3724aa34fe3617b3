/*
 * Turns the system's steady and calendar clocks into 64-bit counts.
 */
#include "platform/kernel/clock.h"

#include <time.h>

namespace kordin::kernel {

int64_t coarse_microseconds() {
  struct timespec now;
  if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) ::clock_gettime(CLOCK_MONOTONIC, &now);
  // Nanoseconds are truncated: 2 s and 1999 ns give 2000001.
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int64_t wall_clock_seconds() { return static_cast<int64_t>(::time(nullptr)); }

}  // namespace kordin::kernel
