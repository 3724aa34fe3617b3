// Minimised, maximised and normal top-level windows: the moves between them, the sizes a
// window may take (WM_GETMINMAXINFO), and a window whose frame changed (a menu bar or a scroll
// bar came or went).
#include <algorithm>

#include "kordin_win_windows.h"
#include "platform/display/display.h"
#include "platform/user/menus.h"
#include "platform/user/nonclient.h"
#include "platform/user/paint.h"
#include "platform/user/window_states.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

// Moves top-level windows between normal, minimised and maximised. Minimising sets a flag and a
// style bit but leaves the rectangle alone, while maximising saves the rectangle in restored and
// really resizes the window. A minimised window can keep WS_MAXIMIZE, which tells what it goes
// back to. Messages sent on the way may destroy the window, so the handle is saved first and the
// record looked up again.
constexpr int kIconCell = 76;  // the width of an icon's place at the desktop's foot

int frame_thickness(const Window& w) {
  return client_for(w.style, w.ex_style, 1000, 1000, 0).left;
}

// The first place at the desktop's foot that no other icon takes.
POINT free_icon_place(const Window& self) {
  const int foot = display::current().height() - 60;
  for (int slot = 0;; ++slot) {
    // With icons 32 wide, the margin in a cell is 22, so the slots start at x = 30, 106, 182 and
    // so on.
    const POINT at{8 + slot * kIconCell + (kIconCell - GetSystemMetrics(SM_CXICON)) / 2, foot};
    bool taken = false;
    for (HWND h : top_levels())
      if (Window* o = find_window(h); o && o != &self && o->minimized && o->icon_at.x == at.x)
        taken = true;
    // The limit ends the search on a crowded desktop, even if the place is taken.
    if (!taken || slot > 64) return at;
  }
}

LPARAM client_size(const Window& w) {
  return MAKELPARAM(w.client.right - w.client.left, w.client.bottom - w.client.top);
}

WPARAM size_kind(const Window& w) {
  return (w.style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

}  // namespace

MINMAXINFO min_max_info(Window& w) {
  const int f = frame_thickness(w);
  const int sw = display::current().width(), sh = display::current().height();
  MINMAXINFO mm{};
  // The frame hangs over the screen's edges: with a 4-pixel frame, a 640 by 480 screen gives 648
  // by 488 at (-4, -4).
  mm.ptMaxSize = POINT{sw + 2 * f, sh + 2 * f};
  mm.ptMaxPosition = POINT{-f, -f};
  mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mm.ptMaxTrackSize = mm.ptMaxSize;
  SendMessage(w.handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
  return mm;
}

void frame_changed(Window& w) {
  const HWND h = w.handle;
  // Saved because the record is overwritten below; WM_SIZE depends on a changed size, not on a
  // shifted corner.
  const RECT before = w.client;
  RECT r{0, 0, w.width(), w.height()};
  SendMessage(h, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&r));
  Window* now = find_window(h);
  if (!now) return;
  now->client = r;
  if (now->visible()) invalidate_all(*now);
  if (before.right - before.left != r.right - r.left || before.bottom - before.top != r.bottom - r.top)
    SendMessage(h, WM_SIZE, size_kind(*now), client_size(*now));
}

void minimize_window(Window& w) {
  if (w.minimized || w.parent) return;
  const HWND h = w.handle;
  w.icon_at = free_icon_place(w);
  w.minimized = true;
  w.style |= WS_MINIMIZE;
  // Focus on the window or a descendant is dropped, as an icon takes no typing.
  if (GetFocus() && (GetFocus() == h || IsChild(h, GetFocus()))) SetFocus(0);
  SendMessage(h, WM_SIZE, SIZE_MINIMIZED, 0);
}

void maximize_window(Window& w) {
  if (w.parent) return;
  const HWND h = w.handle;
  if (w.minimized) {
    w.minimized = false;
    w.style &= ~static_cast<DWORD>(WS_MINIMIZE);
  }
  // Maximising again must not replace the saved normal rectangle with the maximised one.
  if (!(w.style & WS_MAXIMIZE)) w.restored = w.rect;
  const MINMAXINFO mm = min_max_info(w);
  Window* now = find_window(h);
  if (!now) return;
  // Set before the resize so that the WM_SIZE sent by SetWindowPos reports SIZE_MAXIMIZED.
  now->style |= WS_MAXIMIZE;
  const RECT before = now->rect;
  SetWindowPos(h, 0, mm.ptMaxPosition.x, mm.ptMaxPosition.y, mm.ptMaxSize.x, mm.ptMaxSize.y,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (!(now = find_window(h))) return;
  invalidate_all(*now);
  // Already of the maximised size (an icon that was maximised): WM_SIZE still tells.
  if (before.right - before.left == now->width() && before.bottom - before.top == now->height())
    SendMessage(h, WM_SIZE, SIZE_MAXIMIZED, client_size(*now));
}

void restore_window(Window& w) {
  const HWND h = w.handle;
  if (w.minimized) {
    // An icon goes back to what it was: maximised or normal.
    w.minimized = false;
    w.style &= ~static_cast<DWORD>(WS_MINIMIZE);
    invalidate_all(w);
    // The rectangle did not change while minimised, so SetWindowPos would send nothing; WM_SIZE is
    // sent from here.
    SendMessage(h, WM_SIZE, size_kind(w), client_size(w));
    return;
  }
  if (!(w.style & WS_MAXIMIZE)) return;
  // Cleared before the resize so that WM_SIZE reports SIZE_RESTORED.
  w.style &= ~static_cast<DWORD>(WS_MAXIMIZE);
  const RECT r = w.restored;
  w.restored = RECT{0, 0, 0, 0};
  SetWindowPos(h, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (Window* now = find_window(h)) invalidate_all(*now);
}

RECT icon_rect(const Window& w) {
  // Widens the icon to its full cell: an icon 32 wide at x = 30 covers 8 to 84, where the next
  // cell begins.
  const int half = (kIconCell - GetSystemMetrics(SM_CXICON)) / 2;
  return RECT{w.icon_at.x - half, w.icon_at.y, w.icon_at.x + GetSystemMetrics(SM_CXICON) + half,
              w.icon_at.y + GetSystemMetrics(SM_CYICON) + 20};
}

}  // namespace kordin::user

using namespace kordin::user;

BOOL IsZoomed(HWND window) {
  Window* w = find_window(window);
  // A maximised window that is now an icon does not count as zoomed.
  return w && !w->minimized && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}
