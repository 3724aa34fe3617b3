// Per-task message queues: posting, reading, dispatching, and waiting.
//
// What a task reads comes, in this order: posted messages, WM_QUIT, input (keyboard and
// mouse routed to the task's windows), WM_PAINT for a window that needs painting, WM_TIMER
// for a due timer. When nothing is there, GetMessage waits with the engine lock released:
// the display is shown, the idle hook runs, and input is awaited.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "kordin_win_kernel.h"
#include "kordin_win_windows.h"
#include "platform/display/display.h"
#include "platform/kernel/tasks.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/paint.h"
#include "platform/user/timers.h"
#include "platform/user/unattended.h"
#include "platform/user/window_lifetime.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

// One task's unread messages. WM_QUIT is a flag rather than a queue entry, so it waits behind
// matching posted messages however early it was requested. `last` is the message most recently
// returned by GetMessage or PeekMessage, kept for GetMessagePos and GetMessageTime.
struct TaskQueue {
  std::deque<MSG> posted;
  std::deque<MSG> input;
  bool quit = false;
  int quit_code = 0;
  UINT reported = 0;  // queue-status bits GetQueueStatus has already told about
  MSG last{};
};

// Guards the map and every queue in it. It is not recursive, so nothing that locks it, such as
// post_input or PostMessage, may be called while it is held.
std::mutex g_mutex;
std::map<HTASK, TaskQueue>& queues() {
  // The map is allocated once and never freed, so it stays usable while other static objects are
  // destroyed at exit.
  static auto* q = new std::map<HTASK, TaskQueue>;
  return *q;
}

// Creates an empty queue on a task's first use. Call it with g_mutex held; the reference stays
// valid when other tasks are added, because map nodes do not move.
TaskQueue& queue_of(HTASK task) { return queues()[task]; }

// A range of 0 to 0 means no filtering; otherwise both ends are included.
bool in_range(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

// The window must match exactly: messages for its children do not pass, nor do those posted with a
// null window.
bool matches(const MSG& m, HWND filter, UINT first, UINT last) {
  return (!filter || m.hwnd == filter) && in_range(m.message, first, last);
}

MSG make_msg(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG m{};
  m.hwnd = window;
  m.message = message;
  m.wParam = wparam;
  m.lParam = lparam;
  m.time = display::tick_count();
  m.pt = mouse_position();
  return m;
}

// Finds the oldest match and steps over the rest, which keep their place and order. Without
// `remove` the same message is found again next time.
bool take_from(std::deque<MSG>& q, HWND filter, UINT first, UINT last, MSG& out, bool remove) {
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!matches(*it, filter, first, last)) continue;
    out = *it;
    if (remove) q.erase(it);
    return true;
  }
  return false;
}

// Whatever is neither a key message nor a mouse move counts as a button, so input of another kind
// would be reported as QS_MOUSEBUTTON.
UINT input_bits(const std::deque<MSG>& q) {
  UINT bits = 0;
  for (const MSG& m : q) {
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) bits |= QS_KEY;
    else if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) bits |= QS_MOUSEMOVE;
    else bits |= QS_MOUSEBUTTON;
  }
  return bits;
}

// Moves what the display has received (keys typed, the mouse) into the input queues, without
// waiting, so that a long piece of work that asks whether input is waiting sees it.
void pull_arrived_input() {
  // The limit of 64 keeps a steady stream of input from holding the caller here.
  for (int pulled = 0; pulled < 64 && pump_one_input(0); ++pulled) {
  }
}

// Reads the next message of the calling task without waiting.
bool peek_core(MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
  const HTASK task = GetCurrentTask();
  {
    std::lock_guard<std::mutex> hold(g_mutex);
    TaskQueue& q = queue_of(task);
    if (take_from(q.posted, filter, first, last, msg, remove)) return true;
    // Only the message range is tested, so WM_QUIT is returned even when the caller filters on a
    // window. Taking it clears the flag, so one request is read once; a peek leaves it set.
    if (q.quit && in_range(WM_QUIT, first, last)) {
      msg = make_msg(0, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0);
      if (remove) q.quit = false;
      return true;
    }
  }
  // The queue is checked before each pump, so input already waiting is returned without fetching
  // more. Pumping happens outside the lock because arriving input is queued under it. At most 64
  // pumps are made, with a last check after the final one.
  for (int pulled = 0;; ++pulled) {
    {
      std::lock_guard<std::mutex> hold(g_mutex);
      if (take_from(queue_of(task).input, filter, first, last, msg, remove)) {
        // A peek that leaves the message queued must not record the key, or it would be noted
        // again when it is really taken.
        if (remove) note_key_message(msg);
        return true;
      }
    }
    if (pulled >= 64 || !pump_one_input(0)) break;
  }
  // WM_PAINT is made up on the spot and never queued. `remove` has no effect on it: it keeps
  // coming until the window's update rectangle and frame flag are cleared.
  if (in_range(WM_PAINT, first, last)) {
    if (HWND h = window_needing_paint(task, filter)) {
      msg = make_msg(h, WM_PAINT, 0, 0);
      return true;
    }
  }
  if (in_range(WM_TIMER, first, last) && take_timer(task, filter, msg, remove)) return true;
  return false;
}

}  // namespace

void post_input(HTASK task, const MSG& msg) {
  std::lock_guard<std::mutex> hold(g_mutex);
  queue_of(task).input.push_back(msg);
}

// Turns a queue of A, B, C into C, A, B, so a character just added is read before keys typed ahead
// of it. With fewer than two entries the order is already right.
void promote_last_input(HWND window) {
  Window* w = find_window(window);
  if (!w) return;
  std::lock_guard<std::mutex> hold(g_mutex);
  auto& input = queue_of(w->task).input;
  if (input.size() < 2) return;
  MSG m = input.back();
  input.pop_back();
  input.push_front(m);
}

// Drops unread messages for the window from both queues of every task, so none is delivered to a
// handle that has gone.
void queue_forget(HWND window) {
  std::lock_guard<std::mutex> hold(g_mutex);
  for (auto& [task, q] : queues()) {
    for (auto* d : {&q.posted, &q.input})
      for (auto it = d->begin(); it != d->end();)
        it = it->hwnd == window ? d->erase(it) : it + 1;
  }
}

bool task_has_work(HWND filter) {
  MSG m;
  return peek_core(m, filter, 0, 0, false);
}

// True means "look again", not that a message arrived, so callers loop back to their peek. A
// negative timeout waits without limit.
bool wait_for_input(int timeout_ms) {
  display::refresh();
  // The engine lock stays released until this object goes out of scope at return, so the display
  // is refreshed before it.
  kernel::WaitScope released;
  if (display::run_idle_hook()) return true;
  const int timer = next_timer_due(GetCurrentTask());
  int wait = timeout_ms;
  // The nearer deadline wins: no limit with a timer due in 200 gives 200, and a timeout of 100
  // with that timer stays 100.
  if (timer >= 0 && (wait < 0 || timer < wait)) wait = timer;
  if (display::current().input_possible()) {
    // A wait without limit is cut into steps of 50, after which the caller peeks again.
    pump_one_input(wait < 0 ? 50 : wait);
    return true;
  }
  if (timer >= 0) {
    kernel::sleep_released(timer);
    return true;
  }
  return false;
}

}  // namespace kordin::user

using namespace kordin::user;

// The message goes to the queue of the task that owns the window, or to the caller's own when the
// window is null. A broadcast calls back in here for each top-level window before the lock is
// taken.
BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window == HWND_BROADCAST) {
    for (HWND t : top_levels()) PostMessage(t, message, wparam, lparam);
    return TRUE;
  }
  HTASK task = GetCurrentTask();
  if (window) {
    Window* w = find_window(window);
    if (!w) return FALSE;
    task = w->task;
  }
  std::lock_guard<std::mutex> hold(g_mutex);
  queue_of(task).posted.push_back(make_msg(window, message, wparam, lparam));
  return TRUE;
}

BOOL PostAppMessage(HTASK task, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!task) return FALSE;
  std::lock_guard<std::mutex> hold(g_mutex);
  queue_of(task).posted.push_back(make_msg(0, message, wparam, lparam));
  return TRUE;
}

// Calls the procedure directly on the caller's stack, bypassing the queues even when the window
// belongs to another task. A missing window or procedure gives 0, which looks the same as a
// procedure's own 0.
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window == HWND_BROADCAST) {
    // Copied because the procedures called below may create or destroy windows; a handle that has
    // gone by its turn is skipped by the lookup.
    const std::vector<HWND> list = top_levels();
    for (HWND t : list) SendMessage(t, message, wparam, lparam);
    return 0;
  }
  Window* w = find_window(window);
  if (!w || !w->proc) return 0;
  return w->proc(window, message, wparam, lparam);
}

BOOL InSendMessage(void) { return FALSE; }

// Only sets the flag, so matching posted messages are still read first. A second call before it is
// read replaces the exit code.
void PostQuitMessage(int exit_code) {
  std::lock_guard<std::mutex> hold(g_mutex);
  TaskQueue& q = queue_of(GetCurrentTask());
  q.quit = true;
  q.quit_code = exit_code;
}

BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  MSG m;
  if (!peek_core(m, window, first, last, (remove & PM_REMOVE) != 0)) return FALSE;
  {
    std::lock_guard<std::mutex> hold(g_mutex);
    queue_of(GetCurrentTask()).last = m;
  }
  if (msg) *msg = m;
  return TRUE;
}

BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last) {
  MSG m;
  for (;;) {
    if (peek_core(m, window, first, last, true)) break;
    // handle_stall is asked only when neither input nor a timer can arrive. If it gives up too, a
    // WM_QUIT with exit code 0 is made here so that the caller's loop ends.
    if (!wait_for_input(-1) && !handle_stall()) {
      m = MSG{};
      m.message = WM_QUIT;
      break;
    }
  }
  {
    std::lock_guard<std::mutex> hold(g_mutex);
    queue_of(GetCurrentTask()).last = m;
  }
  if (msg) *msg = m;
  return m.message == WM_QUIT ? FALSE : TRUE;
}

void WaitMessage(void) {
  if (!task_has_work(0) && !wait_for_input(-1)) handle_stall();
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a callback goes straight to it, so the window procedure never sees the message
  // and the window need not exist.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), kordin::display::tick_count());
    return 0;
  }
  Window* w = find_window(msg->hwnd);
  if (!w || !w->proc) return 0;
  const LRESULT result = w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT) {
    // A procedure that ignores WM_PAINT would be asked forever; its window counts as painted.
    if ((w = find_window(msg->hwnd))) {
      ValidateRect(msg->hwnd, nullptr);
      w->frame_dirty = false;
    }
  }
  return result;
}

BOOL GetInputState(void) {
  pull_arrived_input();
  std::lock_guard<std::mutex> hold(g_mutex);
  return queue_of(GetCurrentTask()).input.empty() ? FALSE : TRUE;
}

// The low word holds bits new since the last call, the high word those present now. With one
// posted message left unread, the first call sets QS_POSTMESSAGE in both words and the second only
// in the high one.
DWORD GetQueueStatus(UINT flags) {
  pull_arrived_input();
  const HTASK task = GetCurrentTask();
  UINT now = 0;
  {
    std::lock_guard<std::mutex> hold(g_mutex);
    TaskQueue& q = queue_of(task);
    if (!q.posted.empty()) now |= QS_POSTMESSAGE;
    now |= input_bits(q.input);
  }
  if (window_needing_paint(task, 0)) now |= QS_PAINT;
  if (next_timer_due(task) == 0) now |= QS_TIMER;
  // Locked a second time because the paint and timer checks above run without the lock.
  std::lock_guard<std::mutex> hold(g_mutex);
  TaskQueue& q = queue_of(task);
  const UINT fresh = now & ~q.reported;
  q.reported = now;
  return MAKELONG(fresh & flags, now & flags);  // new since last call, in the queue now
}

DWORD GetMessagePos(void) {
  std::lock_guard<std::mutex> hold(g_mutex);
  const MSG& m = queue_of(GetCurrentTask()).last;
  return static_cast<DWORD>(MAKELONG(m.pt.x, m.pt.y));
}

LONG GetMessageTime(void) {
  std::lock_guard<std::mutex> hold(g_mutex);
  return static_cast<LONG>(queue_of(GetCurrentTask()).last.time);
}

DWORD GetTickCount(void) { return kordin::display::tick_count(); }
