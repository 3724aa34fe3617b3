// The unattended rule: when no input can ever arrive, a waiting loop must not hang. A modal
// loop (dialog box, message box, menu) takes its unattended answer; a plain message loop
// has its task's top window closed, and ends when the task has no window left. What was
// shown is written to stderr.
#include <cstdio>
#include <set>
#include <vector>

#include "kordin_win_kernel.h"
#include "kordin_win_windows.h"
#include "platform/display/display.h"
#include "platform/user/system.h"
#include "platform/user/unattended.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

thread_local std::vector<StallHandler*> t_handlers;
std::set<HWND> g_closed;  // windows already asked to close by the rule

void collect_texts(HWND h, std::vector<std::string>& out) {
  Window* w = find_window(h);
  if (!w) return;
  for (const auto& t : w->log.texts()) out.push_back(t);
  for (HWND c : w->children) collect_texts(c, out);
}

}  // namespace

void push_stall_handler(StallHandler* handler) { t_handlers.push_back(handler); }

void pop_stall_handler(StallHandler* handler) {
  if (!t_handlers.empty() && t_handlers.back() == handler) t_handlers.pop_back();
}

void report_unattended(const std::string& what) {
  std::fprintf(stderr, "kordin (unattended): %s\n", what.c_str());
}

bool handle_stall() {
  if (!t_handlers.empty()) {
    t_handlers.back()->stalled();
    return true;
  }
  const HTASK task = GetCurrentTask();
  for (HWND t : top_levels()) {
    Window* w = find_window(t);
    if (!w || w->task != task || !w->visible()) continue;
    if (g_closed.insert(t).second) {
      report_unattended("closing window \"" + w->text + "\"");
      PostMessage(t, WM_CLOSE, 0, 0);
    } else {
      DestroyWindow(t);  // it would not close when asked
    }
    return true;
  }
  return false;
}

bool unattended() { return !display::current().input_possible(); }

const gdi::DrawLog* draw_log(HWND window) {
  Window* w = find_window(window);
  return w ? &w->log : nullptr;
}

std::vector<std::string> drawn_texts(HWND window) {
  std::vector<std::string> out;
  collect_texts(window, out);
  return out;
}

void pump_messages() {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace kordin::user
