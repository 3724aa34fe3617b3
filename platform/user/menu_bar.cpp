// The menu bar: a band under the caption of a top-level window, one item after another from
// the left, on further rows when they do not fit across (on a single row, an MF_HELP item and
// those after it stand at the right end), drawn in the non-client area; GetMenu, SetMenu and
// DrawMenuBar.
#include <algorithm>
#include <string>

#include "kordin_win_gdi.h"
#include "kordin_win_menus.h"
#include "platform/user/menu_metrics.h"
#include "platform/user/menus.h"
#include "platform/user/nonclient.h"
#include "platform/user/window_states.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

constexpr int kBarPadding = 8;  // blank on each side of a bar item's text

int frame_of(const Window& w) {
  // The client rectangle without a menu begins where the frame and caption end.
  const RECT c = client_for(w.style, w.ex_style, w.width(), w.height(), 0);
  return c.left;
}

void fill(HDC dc, RECT r, int colour_index) {
  HBRUSH b = CreateSolidBrush(GetSysColor(colour_index));
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// The items' rectangles for a bar whose first row begins at (left, top) and ends at right.
std::vector<RECT> lay_out(const Menu& m, int left, int top, int right) {
  std::vector<RECT> out;
  const int row = GetSystemMetrics(SM_CYMENU) - 1;
  int x = left, y = top;
  for (const MenuEntry& e : m.items) {
    const int width = e.separator() ? kBarPadding : menu_text_width(e.text) + 2 * kBarPadding;
    if (x > left && (x + width > right || (e.flags & MF_MENUBREAK))) {
      x = left;
      y += row;
    }
    out.push_back(RECT{x, y, x + width, y + row});
    x += width;
  }
  const auto help = std::find_if(m.items.begin(), m.items.end(),
                                 [](const MenuEntry& e) { return (e.flags & MF_HELP) != 0; });
  const int shift = right - x;
  if (help != m.items.end() && shift > 0 && y == top)
    for (size_t i = help - m.items.begin(); i < out.size(); ++i) OffsetRect(&out[i], shift, 0);
  return out;
}

}  // namespace

bool has_menu_bar(const Window& w) {
  return !w.parent && !w.child() && w.menu && find_menu(w.menu) != nullptr;
}

int menu_bar_height(const Window& w, int width) {
  const Menu* m = has_menu_bar(w) ? find_menu(w.menu) : nullptr;
  if (!m) return 0;
  const int f = frame_of(w);
  const std::vector<RECT> items = lay_out(*m, f, 0, width - f);
  // The rows, and the line under the last one.
  return items.empty() ? GetSystemMetrics(SM_CYMENU) : items.back().bottom + 1;
}

RECT menu_bar_rect(const Window& w) {
  if (!has_menu_bar(w)) return RECT{0, 0, 0, 0};
  const RECT c = client_for(w.style, w.ex_style, w.width(), w.height(), 0);
  const int f = frame_of(w);
  return RECT{f, c.top, w.width() - f, c.top + menu_bar_height(w, w.width())};
}

std::vector<RECT> menu_bar_items(const Window& w) {
  const Menu* m = find_menu(w.menu);
  if (!m || !has_menu_bar(w)) return {};
  const RECT bar = menu_bar_rect(w);
  return lay_out(*m, bar.left, bar.top, bar.right);
}

int menu_bar_item_at(const Window& w, POINT p) {
  const std::vector<RECT> items = menu_bar_items(w);
  const Menu* m = find_menu(w.menu);
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    if (PtInRect(&items[i], p) && !m->items[i].separator()) return i;
  return -1;
}

void paint_menu_bar(Window& w, HDC dc, int selected) {
  const Menu* m = find_menu(w.menu);
  if (!m || !has_menu_bar(w)) return;
  const RECT bar = menu_bar_rect(w);
  fill(dc, RECT{bar.left, bar.top, bar.right, bar.bottom - 1}, COLOR_MENU);
  fill(dc, RECT{bar.left, bar.bottom - 1, bar.right, bar.bottom}, COLOR_WINDOWFRAME);
  const std::vector<RECT> items = menu_bar_items(w);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, bar.left, bar.top, bar.right, bar.bottom - 1);
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const MenuEntry& e = m->items[i];
    if (e.separator()) continue;
    RECT r = items[i];
    if (i == selected) fill(dc, r, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(!e.enabled() && (e.flags & MF_GRAYED) ? COLOR_GRAYTEXT
                                 : i == selected                    ? COLOR_HIGHLIGHTTEXT
                                                                    : COLOR_MENUTEXT));
    DrawText(dc, e.text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  RestoreDC(dc, saved);
  SelectObject(dc, old);
}

void redraw_menu_bar(Window& w, int selected) {
  if (!has_menu_bar(w) || !shown(w.handle) || w.minimized) return;
  HDC dc = GetWindowDC(w.handle);
  paint_menu_bar(w, dc, selected);
  ReleaseDC(w.handle, dc);
}

}  // namespace kordin::user

using namespace kordin::user;

HMENU GetMenu(HWND window) {
  Window* w = find_window(window);
  return w && !w->parent ? w->menu : 0;
}

BOOL SetMenu(HWND window, HMENU menu) {
  Window* w = find_window(window);
  if (!w || w->parent || (menu && !find_menu(menu))) return FALSE;
  w->menu = menu;
  frame_changed(*w);  // the client area shrinks or grows by the bar
  return TRUE;
}

void DrawMenuBar(HWND window) {
  if (Window* w = find_window(window)) redraw_menu_bar(*w, -1);
}
