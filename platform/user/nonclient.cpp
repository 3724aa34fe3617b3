// The non-client area our window manager draws: border, frame, caption, system-menu box,
// the minimise and maximise buttons, the menu bar and the scroll bars, with hit testing and
// what a press on each part starts.
#include <algorithm>

#include "kordin_win_gdi.h"
#include "kordin_win_windows.h"
#include "platform/display/display.h"
#include "platform/user/desktop_icons.h"
#include "platform/user/frame_sizing.h"
#include "platform/user/menus.h"
#include "platform/user/nonclient.h"
#include "platform/user/window_scroll_bars.h"
#include "platform/user/window_states.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Both must be set, or a window with a plain
// border would count as having a caption.
bool has_caption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// Besides the extended style, this is WS_DLGFRAME without WS_BORDER; a window with a full caption
// does not qualify, and a sizing frame overrules it.
bool has_dialog_frame(DWORD style, DWORD ex_style) {
  return (ex_style & WS_EX_DLGMODALFRAME) ||
         ((style & WS_CAPTION) == WS_DLGFRAME && !(style & WS_THICKFRAME));
}

// The widest kind is tested first, because styles combine: a sizable window with a caption also
// carries WS_BORDER but must get the sizing frame's width.
int frame_width(DWORD style, DWORD ex_style) {
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if (has_dialog_frame(style, ex_style)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

// The caption band in window coordinates (empty without a caption).
RECT caption_rect(const Window& w) {
  if (!has_caption(w.style)) return RECT{0, 0, 0, 0};
  const int f = frame_width(w.style, w.ex_style);
  // The band stops one row short, leaving that row for the line nc_paint draws under it. With a
  // frame of 4 and SM_CYCAPTION 20, the band covers rows 4 to 22, the line is row 23 and the
  // client area starts at 24.
  return RECT{f, f, w.width() - f, f + GetSystemMetrics(SM_CYCAPTION) - 1};
}

// The three box functions return an empty rectangle when the style or the caption is missing.
// PtInRect is false for it, so hit testing needs no separate check.
RECT sysmenu_box(const Window& w) {
  RECT c = caption_rect(w);
  if (!(w.style & WS_SYSMENU) || IsRectEmpty(&c)) return RECT{0, 0, 0, 0};
  return RECT{c.left, c.top, c.left + GetSystemMetrics(SM_CXSIZE), c.bottom};
}

RECT max_box(const Window& w) {
  RECT c = caption_rect(w);
  if (!(w.style & WS_MAXIMIZEBOX) || IsRectEmpty(&c)) return RECT{0, 0, 0, 0};
  return RECT{c.right - GetSystemMetrics(SM_CXSIZE), c.top, c.right, c.bottom};
}

RECT min_box(const Window& w) {
  RECT c = caption_rect(w);
  if (!(w.style & WS_MINIMIZEBOX) || IsRectEmpty(&c)) return RECT{0, 0, 0, 0};
  // The minimise box sits left of the maximise box, or takes the corner when there is none.
  const int right = (w.style & WS_MAXIMIZEBOX) ? c.right - GetSystemMetrics(SM_CXSIZE) : c.right;
  return RECT{right - GetSystemMetrics(SM_CXSIZE), c.top, right, c.bottom};
}

void fill(HDC dc, RECT r, int colour_index) {
  HBRUSH b = CreateSolidBrush(GetSysColor(colour_index));
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void frame(HDC dc, RECT r, int colour_index) {
  HBRUSH b = CreateSolidBrush(GetSysColor(colour_index));
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

// A caption button: grey face, light top-left, shadowed bottom-right, with a triangle (the
// restore button of a maximised window has one pointing up over one pointing down).
void caption_button(HDC dc, RECT r, bool up, bool both = false) {
  // The order matters: the face covers the whole button, and the outline and shadows are then
  // drawn on top of it.
  fill(dc, r, COLOR_BTNFACE);
  frame(dc, RECT{r.left, r.top, r.right, r.bottom}, COLOR_WINDOWFRAME);
  fill(dc, RECT{r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, COLOR_BTNSHADOW);
  fill(dc, RECT{r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, COLOR_BTNSHADOW);
  const int cx = (r.left + r.right) / 2 - 1, cy = (r.top + r.bottom) / 2;
  // Row i is 2i + 1 pixels wide, so 1, 3, 5 and 7. With cy 10, a triangle pointing up fills rows 8
  // to 11 downwards and one pointing down fills 11 to 8 upwards. The restore pair uses rows 5 to 8
  // and 14 to 11, leaving two rows between them.
  for (int i = 0; i < 4; ++i) {
    if (both) {
      fill(dc, RECT{cx - i, cy - 5 + i, cx + i + 1, cy - 4 + i}, COLOR_BTNTEXT);
      fill(dc, RECT{cx - i, cy + 4 - i, cx + i + 1, cy + 5 - i}, COLOR_BTNTEXT);
      continue;
    }
    const int y = up ? cy - 2 + i : cy + 1 - i;
    fill(dc, RECT{cx - i, y, cx + i + 1, y + 1}, COLOR_BTNTEXT);
  }
}

}  // namespace

// Takes away the frame, the caption, the menu bar and then the scroll bars. nc_paint and the hit
// test rely on the same frame and caption measures, so a change here must be matched there.
RECT client_for(DWORD style, DWORD ex_style, int width, int height, int menu_height) {
  const int f = frame_width(style, ex_style);
  RECT c{f, f, width - f, height - f};
  if (has_caption(style)) c.top += GetSystemMetrics(SM_CYCAPTION);
  c.top += menu_height;
  // In a framed window the bar shares one pixel with the frame, so a 17-pixel bar takes only 16
  // from the client area. The horizontal bar does the same.
  if (style & WS_VSCROLL) c.right -= GetSystemMetrics(SM_CXVSCROLL) - (f ? 1 : 0);
  if (style & WS_HSCROLL) c.bottom -= GetSystemMetrics(SM_CYHSCROLL) - (f ? 1 : 0);
  // A window too small for its parts gets an empty client area rather than an inverted one.
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  return c;
}

// The first match wins, so the order of the tests is part of the result. Everything is compared in
// window coordinates except the icon of a minimised window, which is compared with the screen
// point.
LRESULT nc_hit_test(Window& w, POINT screen) {
  const POINT o = window_origin_on_screen(w);
  const POINT p{screen.x - o.x, screen.y - o.y};
  const RECT whole{0, 0, w.width(), w.height()};
  if (w.minimized) {
    const RECT icon = icon_rect(w);
    return PtInRect(&icon, screen) ? HTCAPTION : HTNOWHERE;
  }
  if (!PtInRect(&whole, p)) return HTNOWHERE;
  if (PtInRect(&w.client, p)) return HTCLIENT;
  RECT box = sysmenu_box(w);
  if (PtInRect(&box, p)) return HTSYSMENU;
  box = min_box(w);
  if (PtInRect(&box, p)) return HTMINBUTTON;
  box = max_box(w);
  if (PtInRect(&box, p)) return HTMAXBUTTON;
  // Tested after the three boxes because they lie inside the caption band and would otherwise be
  // reported as caption.
  box = caption_rect(w);
  if (PtInRect(&box, p)) return HTCAPTION;
  box = menu_bar_rect(w);
  if (PtInRect(&box, p)) return HTMENU;
  box = scroll_bar_rect(w, SB_VERT);
  // Only the part beside the client area counts, so a point beyond its ends falls through to the
  // sizing test. The horizontal bar is limited in the same way.
  if (PtInRect(&box, p) && p.y >= w.client.top && p.y < w.client.bottom) return HTVSCROLL;
  box = scroll_bar_rect(w, SB_HORZ);
  if (PtInRect(&box, p) && p.x >= w.client.left && p.x < w.client.right) return HTHSCROLL;
  if (const int edge = sizing_hit(w, p)) return edge;
  return HTBORDER;
}

void nc_paint(Window& w) {
  const HWND h = w.handle;
  const int f = frame_width(w.style, w.ex_style);
  const bool caption = has_caption(w.style);
  // With no part to draw, no device context is opened.
  if (!f && !caption && !(w.style & (WS_VSCROLL | WS_HSCROLL)) && !has_menu_bar(w)) return;
  HDC dc = GetWindowDC(h);
  const RECT whole{0, 0, w.width(), w.height()};
  const bool active = w.active_caption;
  if (f) {
    frame(dc, whole, COLOR_WINDOWFRAME);
    if (f > 1) {
      const int band = (w.style & WS_THICKFRAME)
                           ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                           : (active ? COLOR_ACTIVECAPTION : COLOR_INACTIVEBORDER);
      RECT r = whole;
      InflateRect(&r, -1, -1);
      // Draws one ring per pass, moving inwards. A frame 4 wide gets a dark outer ring, two rings
      // of the band colour at i = 1 and 2, and the dark inner ring that follows the loop.
      for (int i = 1; i < f - 1; ++i, InflateRect(&r, -1, -1)) frame(dc, r, band);
      frame(dc, r, COLOR_WINDOWFRAME);
    }
  }
  if (caption) {
    RECT c = caption_rect(w);
    fill(dc, c, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    fill(dc, RECT{c.left, c.bottom, c.right, c.bottom + 1}, COLOR_WINDOWFRAME);
    RECT text = c;
    RECT box = sysmenu_box(w);
    if (!IsRectEmpty(&box)) {
      fill(dc, box, COLOR_BTNFACE);
      fill(dc, RECT{box.right, box.top, box.right + 1, box.bottom}, COLOR_WINDOWFRAME);
      const int my = (box.top + box.bottom) / 2;
      // The light bar is three rows high, and the outline that follows is one pixel larger on each
      // side, so the two do not overlap.
      fill(dc, RECT{box.left + 3, my - 1, box.right - 3, my + 2}, COLOR_WINDOW);
      frame(dc, RECT{box.left + 2, my - 2, box.right - 2, my + 3}, COLOR_WINDOWFRAME);
      text.left = box.right + 1;
    }
    box = min_box(w);
    if (!IsRectEmpty(&box)) {
      caption_button(dc, box, false);
      text.right = box.left;
    }
    box = max_box(w);
    if (!IsRectEmpty(&box)) {
      caption_button(dc, box, true, (w.style & WS_MAXIMIZE) != 0);
      // When both boxes exist, the minimise box has already set a limit further left; the minimum
      // keeps it, so the title does not run under that box.
      text.right = std::min(text.right, box.left);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DrawText(dc, w.text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
  }
  // Drawn after the frame and caption, with -1 so that no item is highlighted.
  paint_menu_bar(w, dc, -1);
  paint_scroll_bars(w, dc);
  ReleaseDC(h, dc);
}

// Most presses are sent as WM_SYSCOMMAND, so the window's procedure sees the command before
// anything happens. The menus and the icon press start directly.
void nc_button_down(Window& w, int hit, POINT screen) {
  const HWND h = w.handle;
  const LPARAM at = MAKELPARAM(screen.x, screen.y);
  switch (hit) {
    case HTSYSMENU: show_system_menu(w); return;
    case HTMENU: track_menu_bar_with_mouse(w, screen); return;
    case HTMINBUTTON: SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, at); return;
    case HTMAXBUTTON:
      SendMessage(h, WM_SYSCOMMAND, (w.style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, at);
      return;
    case HTVSCROLL: SendMessage(h, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, at); return;
    case HTHSCROLL: SendMessage(h, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, at); return;
    // A maximised window cannot be dragged, so a press on its caption does nothing.
    case HTCAPTION:
      // A press on an icon drags it or opens its system menu; a caption drags the window.
      if (w.minimized) press_on_icon(w, screen);
      else if (!(w.style & WS_MAXIMIZE)) SendMessage(h, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, at);
      return;
    default:
      // The HT edge codes and the WMSZ codes run in the same order, so the difference converts one
      // to the other: HTTOP is 12, and 12 - 10 + 1 gives 3, WMSZ_TOP. The code travels in the low
      // bits of SC_SIZE.
      if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
        SendMessage(h, WM_SYSCOMMAND, SC_SIZE | (hit - HTLEFT + WMSZ_LEFT), at);
      return;
  }
}

}  // namespace kordin::user
