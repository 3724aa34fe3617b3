// The clocks: a cheap steady clock for deciding whether something read a moment ago may still
// be used, and the calendar clock.
#pragma once

#include <cstdint>

namespace kordin::kernel {

// Microseconds on a steady clock that may lag by a few milliseconds (the system's coarse
// monotonic clock, read without asking the hardware).
int64_t coarse_microseconds();

// The calendar clock in whole seconds since 1970 (for names that should differ from run to run).
int64_t wall_clock_seconds();

}  // namespace kordin::kernel
