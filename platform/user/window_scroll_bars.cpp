// A window's own scroll bars (WS_VSCROLL, WS_HSCROLL): their place in the non-client area,
// their range and position, and drawing them. A range whose ends are equal hides a bar; the
// client area then grows by it.
#include <algorithm>

#include "kordin_win_gdi.h"
#include "kordin_win_windows.h"
#include "platform/user/scroll_bar_parts.h"
#include "platform/user/scroll_bar_tracking.h"
#include "platform/user/window_scroll_bars.h"
#include "platform/user/window_states.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

// Keeps the range and position of scroll bars and draws the bars that belong to a window's frame.
// A style bit decides whether such a bar exists; changing it has the client area measured again,
// and the bar's rectangle is then derived from that client area. The client rectangle must
// therefore be current before anything is painted. Changing the frame sends messages, so callers
// look the record up again afterwards.
DWORD style_bit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

void redraw_bar(Window& w, int bar) {
  if (!shown(w.handle) || w.minimized || !(w.style & style_bit(bar))) return;
  // The bars lie outside the client area, so a DC for the whole window is needed.
  HDC dc = GetWindowDC(w.handle);
  paint_scroll_bars(w, dc);
  ReleaseDC(w.handle, dc);
}

// Shows or hides a bar by its style bit; the client area follows.
void set_shown(Window& w, int bar, bool show) {
  const DWORD bit = style_bit(bar);
  // Stopping here when nothing changes spares the window a needless WM_NCCALCSIZE and repaint.
  if (((w.style & bit) != 0) == show) return;
  if (show) w.style |= bit;
  else w.style &= ~bit;
  frame_changed(w);
}

}  // namespace

RECT scroll_bar_rect(const Window& w, int bar) {
  if (!(w.style & style_bit(bar))) return RECT{0, 0, 0, 0};
  // For a client area of {4, 20, 180, 80} and bars 17 thick, the vertical bar is {180, 19, 197,
  // 81} and the horizontal one {3, 80, 181, 97}, provided the window is large enough not to clip
  // them.
  const RECT& c = w.client;
  // The bar's outline lies on the lines around it: the frame, the caption, the other bar.
  if (bar == SB_VERT)
    return RECT{c.right, std::max(c.top - 1, 0), c.right + GetSystemMetrics(SM_CXVSCROLL),
                std::min(c.bottom + 1, w.height())};
  return RECT{std::max(c.left - 1, 0), c.bottom, std::min(c.right + 1, w.width()),
              c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

void paint_scroll_bars(Window& w, HDC dc) {
  for (int bar : {SB_VERT, SB_HORZ}) {
    const RECT r = scroll_bar_rect(w, bar);
    if (IsRectEmpty(&r)) continue;
    const ScrollLayout layout = scroll_layout(r, bar == SB_VERT);
    const ScrollTracking& t = scroll_tracking();
    const bool tracked = t.window == w.handle && t.bar == bar;
    // While the thumb is dragged it is drawn where the drag has it; a negative edge means no such
    // place, and the stored position is used.
    const int edge = tracked && t.thumb_edge >= 0 ? t.thumb_edge
                                                  : layout.thumb_at(w.scroll[bar], w.scroll[bar].position);
    draw_scroll_bar(dc, layout, edge, tracked ? t.pressed : ScrollPart::kNone);
  }
  if ((w.style & WS_VSCROLL) && (w.style & WS_HSCROLL)) {
    const RECT v = scroll_bar_rect(w, SB_VERT), h = scroll_bar_rect(w, SB_HORZ);
    // Fills the square that neither bar covers: with the rectangles {180, 19, 197, 81} and {3, 80,
    // 181, 97} it is {181, 81, 196, 96}.
    RECT corner{h.right, v.bottom, v.right - 1, h.bottom - 1};
    HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &corner, b);
    DeleteObject(b);
  }
}

ScrollBarState* scroll_bar_state(HWND window, int bar) {
  Window* w = find_window(window);
  // The bar is also the index into a three-element array, so other values, SB_BOTH among them,
  // give null. The pointer returned is good while the window exists.
  if (!w || (bar != SB_VERT && bar != SB_HORZ && bar != SB_CTL)) return nullptr;
  return &w->scroll[bar];
}

void redraw_scroll_bar(Window& w, int bar) {
  if (bar != SB_CTL) return redraw_bar(w, bar);
  InvalidateRect(w.handle, nullptr, FALSE);  // a control draws itself
  UpdateWindow(w.handle);
}

}  // namespace kordin::user

using namespace kordin::user;

void SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  if (bar == SB_BOTH) {
    SetScrollRange(window, SB_VERT, minimum, maximum, redraw);
    SetScrollRange(window, SB_HORZ, minimum, maximum, redraw);
    return;
  }
  ScrollBarState* s = scroll_bar_state(window, bar);
  if (!s) return;
  s->minimum = minimum;
  s->maximum = maximum;
  // The ends may come in either order, but clamp needs the lower one first. Position 80 becomes 50
  // for the range 0 to 50, and for 50 to 0.
  s->position = std::clamp(s->position, std::min(minimum, maximum), std::max(minimum, maximum));
  Window* w = find_window(window);
  if (bar == SB_CTL) {
    if (redraw) redraw_scroll_bar(*w, bar);
    return;
  }
  const bool was_shown = (w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
  set_shown(*w, bar, minimum != maximum);
  // A bar that came or went has already had the window invalidated by the frame change, so it is
  // drawn directly when its presence stayed the same.
  if ((w = find_window(window)) && redraw && was_shown == (minimum != maximum)) redraw_bar(*w, bar);
}

void GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
  const ScrollBarState* s = scroll_bar_state(window, bar);
  if (minimum) *minimum = s ? s->minimum : 0;
  if (maximum) *maximum = s ? s->maximum : 0;
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  ScrollBarState* s = scroll_bar_state(window, bar);
  if (!s) return 0;
  const int old = s->position;
  s->position = std::clamp(position, std::min(s->minimum, s->maximum), std::max(s->minimum, s->maximum));
  // Compared after clamping: pushing past the end of the range when already there draws nothing.
  if (redraw && s->position != old) redraw_scroll_bar(*find_window(window), bar);
  return old;
}

int GetScrollPos(HWND window, int bar) {
  const ScrollBarState* s = scroll_bar_state(window, bar);
  return s ? s->position : 0;
}

void ShowScrollBar(HWND window, int bar, BOOL show) {
  Window* w = find_window(window);
  if (!w) return;
  if (bar == SB_VERT || bar == SB_BOTH) set_shown(*w, SB_VERT, show != 0);
  // Changing the vertical bar may have run a handler that destroyed the window.
  if ((w = find_window(window)) && (bar == SB_HORZ || bar == SB_BOTH))
    set_shown(*w, SB_HORZ, show != 0);
}
