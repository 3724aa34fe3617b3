// The "SCROLLBAR" control: a scroll bar as a child window of its own (SBS_HORZ or SBS_VERT),
// drawn and pressed like a window's scroll bars. It tells its parent with WM_HSCROLL or
// WM_VSCROLL, its handle in lParam's high word; SetScrollRange and SetScrollPos reach it as
// SB_CTL. With the focus the arrow keys, Page Up and Down, Home and End scroll it too. Its
// range starts empty, and an empty range shows no thumb.
#include "kordin_win_dialogs.h"
#include "platform/user/control_support.h"
#include "platform/user/scroll_bar_parts.h"
#include "platform/user/scroll_bar_tracking.h"

namespace kordin::controls {
using namespace kordin::user;
namespace {

bool vertical(HWND h) { return (GetWindowLong(h, GWL_STYLE) & SBS_VERT) != 0; }

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (const ScrollBarState* state = scroll_bar_state(h, SB_CTL)) {
    RECT area;
    GetWindowRect(h, &area);
    ScrollLayout layout =
        scroll_layout(RECT{0, 0, area.right - area.left, area.bottom - area.top}, vertical(h));
    const ScrollBarState& s = *state;
    if (s.minimum == s.maximum) layout.thumb = 0;
    const ScrollTracking& t = scroll_tracking();
    const bool tracked = t.window == h && t.bar == SB_CTL;
    const int edge = tracked && t.thumb_edge >= 0 ? t.thumb_edge : layout.thumb_at(s, s.position);
    draw_scroll_bar(dc, layout, edge, tracked ? t.pressed : ScrollPart::kNone);
  }
  EndPaint(h, &ps);
}

// The code a key sends, or -1 for a key the control leaves alone.
int code_for_key(WPARAM vk) {
  switch (vk) {
    case VK_UP: case VK_LEFT: return SB_LINEUP;
    case VK_DOWN: case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
  }
}

LRESULT scroll_bar_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  ScrollBarState* state = scroll_bar_state(h, SB_CTL);
  if (!state) return 0;
  switch (message) {
    case WM_CREATE: *state = ScrollBarState{0, 0, 0}; return 0;
    case WM_PAINT: paint(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetWindowLong(h, GWL_STYLE) & WS_TABSTOP) SetFocus(h);
      POINT p{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
      ClientToScreen(h, &p);
      track_scroll_bar(h, SB_CTL, p);
      return 0;
    }
    case WM_KEYDOWN: {
      const int code = code_for_key(wparam);
      if (code < 0) return 0;
      const UINT notify = vertical(h) ? WM_VSCROLL : WM_HSCROLL;
      SendMessage(GetParent(h), notify, static_cast<WPARAM>(code), MAKELPARAM(0, h));
      SendMessage(GetParent(h), notify, SB_ENDSCROLL, MAKELPARAM(0, h));
      return 0;
    }
    default: return DefWindowProc(h, message, wparam, lparam);
  }
}

}  // namespace

void register_scroll_bar_class() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = scroll_bar_proc;
  wc.lpszClassName = "SCROLLBAR";
  register_class(wc, true);
}

}  // namespace kordin::controls
