/*
 * Keeps the process-wide hook pointer that crash_point tests before calling it.
 */
#include "engine/crash_points.h"

namespace kordin::engine {

namespace detail {
CrashPointHook g_crash_point_hook = nullptr;
}

void set_crash_point_hook(CrashPointHook hook) { detail::g_crash_point_hook = hook; }

}  // namespace kordin::engine
