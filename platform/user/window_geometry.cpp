// Window and client rectangles, moving, sizing, showing and the z-order.
#include <algorithm>

#include "kordin_win_windows.h"
#include "platform/display/display.h"
#include "platform/user/nonclient.h"
#include "platform/user/paint.h"
#include "platform/user/window_states.h"
#include "platform/user/window_table.h"

using namespace kordin::user;

namespace {

// The area a child covers, in its parent's client coordinates, marked for repainting.
void invalidate_in_parent(const Window& w) {
  // A top-level window has no parent to mark, so nothing happens for one.
  if (!w.parent) return;
  InvalidateRect(w.parent, &w.rect, TRUE);
}

// Lets the window procedure work out the client area: WM_NCCALCSIZE receives the full window
// rectangle with its corner at 0,0 and shrinks it in place. The handler may destroy the window, so
// the record is looked up again before the result is stored.
void recalc_client(HWND h) {
  Window* w = find_window(h);
  if (!w) return;
  RECT r{0, 0, w->width(), w->height()};
  SendMessage(h, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&r));
  if ((w = find_window(h))) w->client = r;
}

// Changes WS_VISIBLE and carries out what follows from it: repainting, focus and activation.
// WM_SHOWWINDOW goes out before the bit changes, so its handler still finds the old visibility. A
// window already in the wanted state gets no message.
void set_visible(HWND h, bool show) {
  Window* w = find_window(h);
  if (!w || w->visible() == show) return;
  SendMessage(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (!(w = find_window(h))) return;
  if (show) {
    w->style |= WS_VISIBLE;
    invalidate_all(*w);
  } else {
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    invalidate_in_parent(*w);
    // Focus inside a hidden window goes away; an active window gives way to another.
    HWND focus = GetFocus();
    if (focus && (focus == h || IsChild(h, focus))) SetFocus(w->parent ? w->parent : 0);
    if (!w->parent && GetActiveWindow() == h) {
      HWND next = 0;
      // The owner is preferred; otherwise the loop takes the topmost window that is shown and
      // enabled. With no candidate, next stays 0.
      if (w->owner && shown(w->owner) && IsWindowEnabled(w->owner)) next = w->owner;
      for (HWND t : top_levels()) {
        if (next) break;
        if (t != h && shown(t) && IsWindowEnabled(t)) next = t;
      }
      SetActiveWindow(next);
    }
  }
}

}  // namespace

void GetWindowRect(HWND window, RECT* rect) {
  Window* w = find_window(window);
  if (!rect) return;
  // A handle without a record yields the whole screen if it is the desktop's, and an empty
  // rectangle otherwise.
  if (!w) {
    *rect = RECT{0, 0, kordin::display::current().width(), kordin::display::current().height()};
    if (window != GetDesktopWindow()) *rect = RECT{0, 0, 0, 0};
    return;
  }
  const POINT o = window_origin_on_screen(*w);
  *rect = RECT{o.x, o.y, o.x + w->width(), o.y + w->height()};
}

void GetClientRect(HWND window, RECT* rect) {
  Window* w = find_window(window);
  if (!rect) return;
  if (!w) {
    GetWindowRect(window, rect);
    return;
  }
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

void ClientToScreen(HWND window, POINT* point) {
  Window* w = find_window(window);
  if (!w || !point) return;
  const RECT c = client_on_screen(*w);
  point->x += c.left;
  point->y += c.top;
}

void ScreenToClient(HWND window, POINT* point) {
  Window* w = find_window(window);
  if (!w || !point) return;
  const RECT c = client_on_screen(*w);
  point->x -= c.left;
  point->y -= c.top;
}

// Goes through screen coordinates. With client origins at (100,50) and (30,20), the point (5,5)
// becomes (105,55) and then (75,35). A handle without a window leaves its step out, so 0 stands
// for screen coordinates.
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  for (UINT i = 0; points && i < count; ++i) {
    ClientToScreen(from, &points[i]);
    ScreenToClient(to, &points[i]);
  }
}

// Works out the new rectangle, stores it, then handles z-order and visibility, and sends WM_SIZE
// and WM_MOVE last, when the record is up to date. Handlers run at several points and may destroy
// the window, so the record is looked up again after them.
BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags) {
  Window* w = find_window(window);
  if (!w) return FALSE;
  const RECT old = w->rect;
  RECT next = old;
  // Shifts all four edges, so the size survives a pure move; the size step below then measures
  // from the shifted corner.
  if (!(flags & SWP_NOMOVE)) OffsetRect(&next, x - old.left, y - old.top);
  if (!(flags & SWP_NOSIZE)) {
    next.right = next.left + std::max(width, 0);
    next.bottom = next.top + std::max(height, 0);
  }
  // The rectangles are compared rather than the flags, so a call that changes nothing sends
  // neither WM_SIZE nor WM_MOVE.
  const bool moved = next.left != old.left || next.top != old.top;
  const bool sized = next.right - next.left != old.right - old.left ||
                     next.bottom - next.top != old.bottom - old.top;
  if (moved || sized) {
    // This must come before the new rectangle is stored: the parent has to repaint the area being
    // left.
    if (w->visible() && !(flags & SWP_NOREDRAW)) invalidate_in_parent(*w);
    w->rect = next;
    if (sized) {
      recalc_client(window);
      if (!(w = find_window(window))) return FALSE;
      // A top-level window draws into its own image, which has to match the new size.
      if (!w->parent) make_surface(*w);
    }
    if (w->visible() && !(flags & SWP_NOREDRAW)) invalidate_all(*w);
  }
  if (!(flags & SWP_NOZORDER)) {
    if (!w->parent) {
      if (after == HWND_TOP) raise_top_level(window);
    } else if (Window* p = find_window(w->parent)) {
      auto& c = p->children;
      // Taken out first so that the handle is listed once. Moving C behind A in [A, B, C] gives
      // [A, B], then [A, C, B]. A sibling that is not found puts the window last.
      c.erase(std::remove(c.begin(), c.end(), window), c.end());
      if (after == HWND_BOTTOM) c.push_back(window);
      else if (after == HWND_TOP) c.insert(c.begin(), window);
      else {
        auto it = std::find(c.begin(), c.end(), after);
        c.insert(it == c.end() ? c.end() : it + 1, window);
      }
      InvalidateRect(window, nullptr, TRUE);
    }
  }
  if (flags & SWP_SHOWWINDOW) set_visible(window, true);
  if (flags & SWP_HIDEWINDOW) set_visible(window, false);
  if (!(w = find_window(window))) return TRUE;
  if (sized)
    SendMessage(window, WM_SIZE, (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  // WM_MOVE carries the client area's corner, not the window's, hence the added client offset.
  if (moved && (w = find_window(window)))
    SendMessage(window, WM_MOVE, 0,
                MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  if (!(flags & SWP_NOACTIVATE) && (w = find_window(window)) && !w->parent && w->visible() &&
      (flags & SWP_SHOWWINDOW))
    SetActiveWindow(window);
  return TRUE;
}

void MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  SetWindowPos(window, 0, x, y, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Returns whether the window was visible before the call, not whether the call succeeded.
BOOL ShowWindow(HWND window, int command) {
  Window* w = find_window(window);
  if (!w) return FALSE;
  const BOOL was_visible = w->visible() ? TRUE : FALSE;
  switch (command) {
    case SW_HIDE: set_visible(window, false); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      set_visible(window, true);
      if ((w = find_window(window)) && !w->parent) minimize_window(*w);
      break;
    case SW_SHOWMAXIMIZED:
      // Maximising comes before showing, so the window first appears at its full size. The
      // fall-through then shows and activates it; the restore test there does not match this
      // command.
      if (!w->parent) maximize_window(*w);
      [[fallthrough]];
    default: {
      // Other commands, such as SW_SHOW, leave a minimised or maximised window in that state.
      if ((w = find_window(window)) && (w->minimized || (w->style & WS_MAXIMIZE)) &&
          (command == SW_RESTORE || command == SW_SHOWNORMAL))
        restore_window(*w);
      set_visible(window, true);
      const bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
      if ((w = find_window(window)) && !w->parent && activate && w->enabled()) {
        raise_top_level(window);
        SetActiveWindow(window);
      }
      break;
    }
  }
  return was_visible;
}

void BringWindowToTop(HWND window) {
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style) {
  if (!rect) return;
  const int w = rect->right - rect->left, h = rect->bottom - rect->top;
  // The frame's thickness on each side is what client_for takes off a large window.
  const RECT c = client_for(style, ex_style, w + 1000, h + 1000, menu ? GetSystemMetrics(SM_CYMENU) : 0);
  // The enlarged size cancels out. For a 200 by 100 rectangle the probe is 1200 by 1100; a client
  // area of {4, 23, 1196, 1096} moves the left edge by 4, the top by 23, and the right and bottom
  // by 4.
  rect->left -= c.left;
  rect->top -= c.top;
  rect->right += (w + 1000) - c.right;
  rect->bottom += (h + 1000) - c.bottom;
}

void AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
  AdjustWindowRectEx(rect, style, menu, 0);
}

// Looks at direct children, topmost first, and counts hidden ones too. A point outside the client
// area gives 0; one that hits no child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
  Window* p = find_window(parent);
  if (!p) return 0;
  RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!PtInRect(&client, point)) return 0;
  for (HWND c : p->children)
    if (Window* cw = find_window(c); cw && PtInRect(&cw->rect, point)) return c;
  return parent;
}

HWND WindowFromPoint(POINT point) {
  for (HWND t : top_levels()) {
    Window* w = find_window(t);
    if (!w || !w->visible()) continue;
    // An icon is hit by its place on the desktop, since rect still holds the window's position
    // from before it was minimised.
    if (w->minimized) {
      const RECT icon = icon_rect(*w);
      if (PtInRect(&icon, point)) return t;
      continue;
    }
    if (!PtInRect(&w->rect, point)) continue;
    HWND found = t;
    // Descend into visible children under the point.
    for (;;) {
      Window* cur = find_window(found);
      // Child rectangles are relative to this client corner, so they are shifted by it before the
      // test against the screen point.
      const RECT c = client_on_screen(*cur);
      HWND next = 0;
      for (HWND ch : cur->children) {
        Window* cw = find_window(ch);
        if (!cw || !cw->visible()) continue;
        RECT r = cw->rect;
        OffsetRect(&r, c.left, c.top);
        if (PtInRect(&r, point)) {
          next = ch;
          break;
        }
      }
      if (!next) return found;
      found = next;
    }
  }
  return 0;
}
