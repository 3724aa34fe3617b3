// Minimised windows on the desktop: each shows as its class icon (the application icon when
// the class has none) at its place along the desktop's foot, with its title under it, on the
// caption colour while it is the active window.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "kordin_win_gdi.h"
#include "kordin_win_windows.h"
#include "platform/display/display.h"
#include "platform/gdi/device_context.h"
#include "platform/user/desktop_icons.h"
#include "platform/user/input.h"
#include "platform/user/menus.h"
#include "platform/user/tracking_loop.h"
#include "platform/user/window_states.h"
#include "platform/user/window_table.h"

namespace kordin::user {

// Paints the minimised windows' icons and handles a mouse press on one. Both sides meet in a
// window's icon_at: the painter reads it to place icon and title, and a drag writes it. A press
// runs its own tracking loop under mouse capture and finds the window again by its handle, because
// the window may be destroyed while the loop runs. Once the loop ends the display is refreshed,
// and a press that never became a drag opens the system menu.
void draw_desktop_icons(cairo_surface_t* frame) {
  gdi::DcSetup s;
  s.surface = frame;
  s.clip = false;
  s.colours = display::current().colours();
  s.width = display::current().width();
  s.height = display::current().height();
  HDC dc = 0;
  for (HWND h : top_levels()) {
    Window* w = find_window(h);
    if (!w || !w->visible() || !w->minimized) continue;
    // The device context is opened at the first icon to draw, so a desktop without icons opens
    // none.
    if (!dc && !(dc = gdi::open_dc(s))) return;
    HICON icon = w->cls->icon ? w->cls->icon : LoadIcon(0, IDI_APPLICATION);
    DrawIcon(dc, w->icon_at.x, w->icon_at.y, icon);
    RECT title = icon_rect(*w);
    title.top = w->icon_at.y + GetSystemMetrics(SM_CYICON) + 2;
    const bool active = GetActiveWindow() == h;
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    RECT measured = title;
    DrawText(dc, w->text.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The band fits the text but is never wider than the title area: a text 40 wide in an area
    // from 100 to 200 gets a band from 129 to 171, one pixel of margin on each side.
    const int width = std::min(measured.right - measured.left, title.right - title.left);
    RECT band{(title.left + title.right - width) / 2 - 1, title.top,
              (title.left + title.right + width) / 2 + 1, title.top + measured.bottom - measured.top};
    if (active) {
      HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
      FillRect(dc, &band, b);
      DeleteObject(b);
    }
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_WINDOW));
    DrawText(dc, w->text.c_str(), -1, &band, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (dc) gdi::close_dc(dc);
}

void press_on_icon(Window& w, POINT screen) {
  const HWND h = w.handle;
  const POINT start = w.icon_at;
  const int slack = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
  bool dragging = false;
  // The icon's place keeps the whole icon on the desktop.
  const auto place = [&](POINT to) {
    Window* now = find_window(h);
    if (!now) return;
    // On a desktop 640 wide with icons 32 wide, x ends up between 0 and 608.
    now->icon_at.x = std::clamp<int>(to.x, 0, display::current().width() - GetSystemMetrics(SM_CXICON));
    now->icon_at.y = std::clamp<int>(to.y, 0, display::current().height() - GetSystemMetrics(SM_CYICON));
  };
  const HWND old_capture = SetCapture(h);
  track_input(h, [&](const MSG& msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      // dragging stays true here, so putting the icon back does not also open the menu.
      if (dragging) place(start);
      return true;
    }
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) return false;
    const POINT at = mouse_position();
    const int dx = at.x - screen.x, dy = at.y - screen.y;
    // Once set, the flag is not cleared, so a drag that comes back near its start still moves the
    // icon.
    if (std::abs(dx) > slack || std::abs(dy) > slack) dragging = true;
    if (dragging) place(POINT{start.x + dx, start.y + dy});
    return msg.message == WM_LBUTTONUP;
  });
  // The capture is given up only if this window still holds it; a window that held it before gets
  // it back.
  if (GetCapture() == h) ReleaseCapture();
  if (old_capture && IsWindow(old_capture)) SetCapture(old_capture);
  display::refresh();
  if (!dragging) {
    if (Window* now = find_window(h)) show_system_menu(*now);
  }
}

}  // namespace kordin::user
