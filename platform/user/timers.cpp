// Timers: SetTimer and KillTimer; due timers are read as WM_TIMER.
#include <algorithm>
#include <mutex>
#include <vector>

#include "kordin_win_kernel.h"
#include "kordin_win_windows.h"
#include "platform/display/display.h"
#include "platform/user/input.h"
#include "platform/user/timers.h"
#include "platform/user/window_lifetime.h"

namespace kordin::user {
namespace {

// A timer belongs to the task that first set it, and only that task reads it. `due` is a tick
// count, not a delay.
struct Timer {
  HTASK task;
  HWND window;
  UINT id;
  UINT interval;
  TIMERPROC proc;
  uint32_t due;
};

// Guards the timer list and g_next_id; the functions below that touch either take it themselves.
std::mutex g_mutex;
std::vector<Timer>& timers() {
  static auto* t = new std::vector<Timer>;
  return *t;
}
UINT g_next_id = 1;

// The subtraction wraps with the tick counter and is read as signed, so it holds across the wrap
// for spans below 2^31 ms: due 5 with now 0xFFFFFFFB gives 10. A time already passed gives 0.
int until(uint32_t due) {
  const uint32_t now = display::tick_count();
  return static_cast<int32_t>(due - now) > 0 ? static_cast<int>(due - now) : 0;
}

}  // namespace

void timers_forget(HWND window) {
  std::lock_guard<std::mutex> hold(g_mutex);
  auto& t = timers();
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.window == window; }),
          t.end());
}

int next_timer_due(HTASK task) {
  std::lock_guard<std::mutex> hold(g_mutex);
  int best = -1;
  for (const Timer& t : timers())
    if (t.task == task) best = best < 0 ? until(t.due) : std::min(best, until(t.due));
  return best;
}

// The first due timer in list order wins. When `remove` is false its due time stays put, so the
// next read finds it again.
bool take_timer(HTASK task, HWND filter, MSG& msg, bool remove) {
  std::lock_guard<std::mutex> hold(g_mutex);
  for (Timer& t : timers()) {
    if (t.task != task || (filter && t.window != filter) || until(t.due) > 0) continue;
    msg = MSG{};
    msg.hwnd = t.window;
    msg.message = WM_TIMER;
    msg.wParam = t.id;
    msg.lParam = reinterpret_cast<LPARAM>(t.proc);
    msg.time = display::tick_count();
    msg.pt = mouse_position();
    // A timer that fell behind fires once, not once for every interval missed.
    if (remove) t.due = display::tick_count() + std::max<UINT>(t.interval, 1);
    return true;
  }
  return false;
}

}  // namespace kordin::user

using namespace kordin::user;

// Setting a window's existing id restarts that timer in place. Without a window the passed id is
// ignored and a new timer is made each time.
UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC proc) {
  if (window && !IsWindow(window)) return 0;
  std::lock_guard<std::mutex> hold(g_mutex);
  const uint32_t due = kordin::display::tick_count() + std::max<UINT>(milliseconds, 1);
  for (Timer& t : timers())
    if (window && t.window == window && t.id == id) {
      t.interval = milliseconds;
      t.proc = proc;
      t.due = due;
      return id;
    }
  if (!window) {
    id = g_next_id++;
    // Skips 0 when the counter wraps, as 0 means failure to the caller.
    if (!id) id = g_next_id++;
  }
  timers().push_back(Timer{GetCurrentTask(), window, id, milliseconds, proc, due});
  return id ? id : 1;
}

// A timer set without a window is found by window 0 and the id SetTimer returned.
BOOL KillTimer(HWND window, UINT id) {
  std::lock_guard<std::mutex> hold(g_mutex);
  auto& t = timers();
  const auto before = t.size();
  t.erase(std::remove_if(t.begin(), t.end(),
                         [&](const Timer& x) { return x.window == window && x.id == id; }),
          t.end());
  return t.size() != before ? TRUE : FALSE;
}
