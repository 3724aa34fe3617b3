// A cheap steady clock for deciding whether something read a moment ago may still be used.
#pragma once

#include <cstdint>

namespace kordin::kernel {

// Microseconds on a steady clock that may lag by a few milliseconds (the system's coarse
// monotonic clock, read without asking the hardware).
int64_t coarse_microseconds();

}  // namespace kordin::kernel
