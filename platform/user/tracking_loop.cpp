/*
 * Reads messages without blocking and sleeps in wait_for_input only when none is left, handing
 * input to a callback and the rest to its window; the tracked window is looked up each round,
 * since a dispatched message may destroy it.
 */
#include "platform/user/tracking_loop.h"

#include "platform/user/message_queue.h"

namespace kordin::user {

namespace {

bool is_input(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_KEYFIRST && message <= WM_KEYLAST);
}

}  // namespace

bool track_input(HWND window, const std::function<bool(const MSG&)>& input) {
  while (IsWindow(window)) {
    MSG msg;
    if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (!wait_for_input(-1)) return false;
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return true;
    }
    if (!is_input(msg.message)) {
      DispatchMessage(&msg);
      continue;
    }
    if (input(msg)) return true;
  }
  return true;
}

}  // namespace kordin::user
