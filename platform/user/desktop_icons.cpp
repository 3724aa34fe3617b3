// Minimised windows on the desktop: each shows as its class icon (the application icon when
// the class has none) at its place along the desktop's foot, with its title under it, on the
// caption colour while it is the active window.
#include <string>

#include "kordin_win_gdi.h"
#include "kordin_win_windows.h"
#include "platform/display/display.h"
#include "platform/gdi/device_context.h"
#include "platform/user/desktop_icons.h"
#include "platform/user/window_states.h"
#include "platform/user/window_table.h"

namespace kordin::user {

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

}  // namespace kordin::user
