// DefWindowProc: what a window does with the messages its procedure passes on.
#include <algorithm>
#include <cstring>

#include "kordin_win_dialogs.h"
#include "kordin_win_gdi.h"
#include "platform/user/control_support.h"
#include "platform/user/menus.h"
#include "platform/user/frame_sizing.h"
#include "platform/user/input.h"
#include "platform/user/nonclient.h"
#include "platform/user/scroll_bar_tracking.h"
#include "platform/user/window_table.h"

using namespace kordin::user;

namespace {

// Copies at most size - 1 bytes and ends them with a NUL: "Hello" with size 5 gives "Hell" and
// returns 4.
LRESULT copy_text(const std::string& text, WPARAM size, LPARAM buffer) {
  char* out = reinterpret_cast<char*>(buffer);
  // With size 0 the subtraction below would wrap round to a huge count.
  if (!out || size == 0) return 0;
  const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT erase_background(Window& w, HDC dc) {
  HBRUSH brush = class_brush(w.cls->background);
  // The 0 tells the sender of WM_ERASEBKGND that nothing was erased.
  if (!brush) return 0;
  RECT r;
  GetClientRect(w.handle, &r);
  FillRect(dc, &r, brush);
  return 1;
}

LRESULT ctl_colour(HDC dc, int type) {
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // class_brush takes a colour index plus one, which keeps index 0 apart from a class with no
  // background.
  if (type == CTLCOLOR_SCROLLBAR) return class_brush(COLOR_SCROLLBAR + 1);
  return class_brush(COLOR_WINDOW + 1);
}

// Carries out a WM_SYSCOMMAND the window did not keep for itself.
LRESULT sys_command(HWND h, WPARAM command, LPARAM lparam) {
  Window* w = find_window(h);
  // Coordinates are signed: 0xFFFE means -2, left of or above the screen's origin, and not 65534.
  const POINT at{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
  // The low four bits can carry a detail, such as the edge being sized, so they are masked for the
  // choice: 0xF002 still lands on SC_SIZE (0xF000). track_move_size gets the command unmasked.
  switch (command & 0xFFF0) {
    case SC_CLOSE: SendMessage(h, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(h, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(h, SW_RESTORE); break;
    case SC_MOVE:
    case SC_SIZE:
      if (w && !w->parent) track_move_size(*w, command, at);
      break;
    case SC_VSCROLL:
    case SC_HSCROLL:
      if (w) track_scroll_bar(h, (command & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ, at);
      break;
    case SC_MOUSEMENU:
      if (w) track_menu_bar_with_mouse(*w, at);
      break;
    case SC_KEYMENU:
      // Alt and Space open the system menu; Alt alone or F10 the menu bar; Alt and a letter
      // the bar item of that mnemonic.
      if (!w || w->parent) break;
      if (lparam == ' ') {
        if (w->style & WS_SYSMENU) show_system_menu(*w);
      } else {
        // A lone Alt or F10 comes here with lparam 0, so the key passed on is then a NUL and not a
        // letter.
        track_menu_bar_with_key(*w, static_cast<char>(lparam));
      }
      break;
    default: break;
  }
  return 0;
}

}  // namespace

// Mouse and key messages that ask for a window command are not acted on here but sent as
// WM_SYSCOMMAND, so the window's own procedure can catch the command before it comes back to
// sys_command. A message without a case answers 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* w = find_window(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lparam);
      // A name that is really a resource number is no pointer and must not be read as text.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lparam);
      // The rectangle is replaced in place: the window's goes in, the client area comes out. Only
      // the width and height of the incoming one are used.
      if (r)
        *r = client_for(w->style, w->ex_style, r->right - r->left, r->bottom - r->top,
                        menu_bar_height(*w, r->right - r->left));
      return 0;
    }
    case WM_NCHITTEST: {
      POINT p{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
      return nc_hit_test(*w, p);
    }
    case WM_NCPAINT: nc_paint(*w); return 0;
    case WM_NCACTIVATE:
      // Stored before the repaint so that the frame is drawn from the new state.
      w->active_caption = wparam != 0;
      if (!w->parent) nc_paint(*w);
      return TRUE;
    case WM_NCLBUTTONDOWN: {
      POINT p{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
      nc_button_down(*w, static_cast<int>(wparam), p);
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      // The order matters for the caption: a minimized window is restored even if it has a
      // maximize box, and only otherwise does the double click switch between maximized and
      // normal.
      if (wparam == HTSYSMENU) SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      else if (wparam == HTCAPTION && w->minimized) SendMessage(window, WM_SYSCOMMAND, SC_RESTORE, 0);
      else if (wparam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        SendMessage(window, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
      return 0;
    case WM_SYSCOMMAND: return sys_command(window, wparam, lparam);
    case WM_SYSKEYDOWN:
      if (wparam == VK_F4 && !w->parent) SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      else if (wparam == VK_SPACE)
        SendMessage(top_level_of(window), WM_SYSCOMMAND, SC_KEYMENU, ' ');
      return 0;
    case WM_SYSKEYUP:
      // Releasing Alt counts only with the tapped bit set in lparam; F10 needs no such mark.
      if ((wparam == VK_MENU && (lparam & kAltTappedBit)) || wparam == VK_F10)
        SendMessage(top_level_of(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSCHAR:
      // Bit 29 says Alt was down. Space is left out because WM_SYSKEYDOWN has already asked for
      // the system menu, which would otherwise be requested twice.
      if (wparam != ' ' && (lparam & (1L << 29)))
        SendMessage(top_level_of(window), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wparam));
      return 0;
    // The window may be gone after this call, so w is not used again.
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SETTEXT:
      w->text = lparam ? reinterpret_cast<const char*>(lparam) : "";
      if (!w->parent && w->visible()) nc_paint(*w);
      return TRUE;
    case WM_GETTEXT: return copy_text(w->text, wparam, lparam);
    // The NUL is not counted; a buffer for WM_GETTEXT must be one byte longer to take the whole
    // text.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    // The empty BeginPaint and EndPaint pair marks the window as painted; without it WM_PAINT
    // would keep coming.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return erase_background(*w, static_cast<HDC>(wparam));
    case WM_ICONERASEBKGND: return 0;
    case WM_CTLCOLOR: return ctl_colour(static_cast<HDC>(wparam), HIWORD(lparam));
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE && !w->minimized) SetFocus(window);
      return 0;
    case WM_MOUSEACTIVATE: {
      // A child asks its parent first, so a dialog decides for its controls.
      if (w->parent) {
        const LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wparam, lparam);
        // Zero means the parent made no choice, and the child then activates as usual.
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR: {
      if (w->parent) {
        // TRUE from the parent means it has set the cursor, so the child must leave it alone.
        if (SendMessage(w->parent, WM_SETCURSOR, wparam, lparam)) return TRUE;
      }
      if (LOWORD(lparam) == HTCLIENT) {
        SetCursor(w->cls->cursor ? w->cls->cursor : LoadCursor(0, IDC_ARROW));
        return TRUE;
      }
      SetCursor(LoadCursor(0, IDC_ARROW));
      return FALSE;
    }
    case WM_SETREDRAW: w->redraw = wparam != 0; return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_GETDLGCODE: return 0;
    default: return 0;
  }
}

// Runs proc directly, which lets a procedure that replaced another pass messages on to the earlier
// one.
LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!proc) return 0;
  return proc(window, message, wparam, lparam);
}
