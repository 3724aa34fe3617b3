// Focus, activation, capture and enabling. One focus, one active window and one capture
// serve the whole desktop, as on the system the engine was written for.
#include "kordin_win_windows.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/window_lifetime.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

// Three handles hold the focus, the active window and the capture, with 0 for none, and changes of
// focus or activation are told to the windows by SendMessage. A handler may call straight back
// into these functions, so the code reads the handles again and tests IsWindow after sending.
// SetFocus activates the window's top level first, and SetActiveWindow pulls in a focus left
// elsewhere; each acts only on a difference, so their calls to each other come to an end.
HWND g_focus = 0;
HWND g_active = 0;
HWND g_capture = 0;

// An owned window hands activation back to its owner if that is shown and enabled; otherwise the
// first other such window in top_levels() order gets it, or 0 for none.
HWND next_to_activate(HWND leaving) {
  Window* w = find_window(leaving);
  if (w && w->owner && shown(w->owner) && IsWindowEnabled(w->owner)) return w->owner;
  for (HWND t : top_levels())
    if (t != leaving && shown(t) && IsWindowEnabled(t)) return t;
  return 0;
}

}  // namespace

void focus_forget(HWND window) {
  if (g_capture == window) g_capture = 0;
  if (g_focus == window) g_focus = 0;
  if (g_active == window) {
    // Cleared first, so that SetActiveWindow sees no old window and sends the leaving one no
    // deactivation messages.
    g_active = 0;
    if (HWND next = next_to_activate(window)) SetActiveWindow(next);
  }
}

}  // namespace kordin::user

using namespace kordin::user;

HWND GetFocus(void) { return g_focus; }
HWND GetActiveWindow(void) { return g_active; }
HWND GetCapture(void) { return g_capture; }

HWND SetFocus(HWND window) {
  const HWND old = g_focus;
  if (window == old) return old;
  if (window) {
    Window* w = find_window(window);
    if (!w) return old;
    const HWND top = top_level_of(window);
    if (top != g_active) {
      SetActiveWindow(top);
      if (g_focus == window) return old;  // activation put the focus there already
    }
    // Activation ran message handlers, which may have destroyed the window.
    if (!IsWindow(window)) return old;
  }
  // Read again because activation may have moved the focus: WM_KILLFOCUS goes to the present
  // holder, while the caller gets the one from before.
  const HWND previous = g_focus;
  g_focus = window;
  if (previous && IsWindow(previous)) SendMessage(previous, WM_KILLFOCUS, window, 0);
  // The receiver of WM_KILLFOCUS may have moved the focus on; only the final owner hears.
  if (window && g_focus == window && IsWindow(window)) {
    if (HWND parent = GetParent(window); parent && find_window(window)->child() && dialog_data(parent))
      dialog_note_focus(parent, window);
    SendMessage(window, WM_SETFOCUS, previous, 0);
  }
  return old;
}

HWND SetActiveWindow(HWND window) {
  const HWND old = g_active;
  if (window == old) return old;
  if (window) {
    Window* w = find_window(window);
    if (!w || w->parent) return old;
  }
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(window, IsIconic(old)));
  }
  g_active = window;
  if (!window) {
    SetFocus(0);
    return old;
  }
  raise_top_level(window);
  SendMessage(window, WM_NCACTIVATE, TRUE, 0);
  SendMessage(window, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old, IsIconic(window)));
  // Focus left outside the newly active window goes to it.
  if (g_active == window && g_focus && top_level_of(g_focus) != window) SetFocus(window);
  return old;
}

HWND SetCapture(HWND window) {
  const HWND old = g_capture;
  // A handle that is no window drops the capture.
  g_capture = IsWindow(window) ? window : 0;
  return old;
}

void ReleaseCapture(void) { g_capture = 0; }

BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = find_window(window);
  if (!w) return FALSE;
  const BOOL was_disabled = w->enabled() ? FALSE : TRUE;
  if ((enable != 0) == w->enabled()) return was_disabled;
  if (enable) {
    w->style &= ~static_cast<DWORD>(WS_DISABLED);
  } else {
    w->style |= WS_DISABLED;
    // A disabled window must not keep the keyboard, whether it or a window inside it has the
    // focus.
    if (g_focus && (g_focus == window || IsChild(window, g_focus))) SetFocus(0);
    if (g_capture == window) g_capture = 0;
  }
  SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return was_disabled;
}
