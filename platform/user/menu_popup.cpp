// Popup menu windows (class "#32768"): one item per row, a check-mark column on the left,
// the key names after a tab in a column of their own, an arrow for a nested popup, greyed
// items in grey text, separators as a line. The window keeps its menu and selected item in
// its two extra words.
#include <algorithm>

#include "kordin_win_gdi.h"
#include "kordin_win_menus.h"
#include "platform/user/control_support.h"
#include "platform/user/menu_metrics.h"
#include "platform/user/menus.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

constexpr int kMarkColumn = 18;    // room for the check mark, left of the text
constexpr int kTabGap = 24;        // between the text column and the key names
constexpr int kRightMargin = 18;   // room for a nested popup's arrow
constexpr int kSeparatorHeight = 8;
constexpr int kMenuWord = 0, kSelectedWord = 2;

int item_height(const MenuEntry& e) {
  return e.separator() ? kSeparatorHeight : std::max(GetSystemMetrics(SM_CYMENU), menu_font_height() + 4);
}

std::string key_name(const std::string& text) {
  const size_t tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// The left edge of the key names, in client coordinates.
int tab_column(const Menu& m) {
  int widest = 0;
  for (const MenuEntry& e : m.items)
    if (!e.separator()) widest = std::max(widest, menu_text_width(e.text));
  return kMarkColumn + widest + kTabGap;
}

void fill(HDC dc, RECT r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// A check mark: a short stroke down to the right, then a long one up, two pixels thick.
void draw_check(HDC dc, RECT row, COLORREF colour) {
  const int x = row.left + 4, y = (row.top + row.bottom) / 2;
  for (int i = 0; i < 3; ++i) fill(dc, RECT{x + i, y - 1 + i, x + i + 1, y + 2 + i}, colour);
  for (int i = 0; i < 7; ++i) fill(dc, RECT{x + 3 + i, y + 1 - i, x + 4 + i, y + 4 - i}, colour);
}

// A small triangle pointing right at the item's right end.
void draw_arrow(HDC dc, RECT row, COLORREF colour) {
  const int x = row.right - 10, y = (row.top + row.bottom) / 2;
  for (int i = 0; i < 4; ++i) fill(dc, RECT{x + i, y - 3 + i, x + i + 1, y + 4 - i}, colour);
}

void paint_popup(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  const HMENU menu = GetWindowWord(h, kMenuWord);
  const int selected = static_cast<int16_t>(GetWindowWord(h, kSelectedWord));
  RECT all;
  GetClientRect(h, &all);
  fill(dc, all, GetSysColor(COLOR_MENU));
  const Menu* m = find_menu(menu);
  if (!m) {
    EndPaint(h, &ps);
    return;
  }
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  const int tabs = tab_column(*m);
  for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
    const MenuEntry& e = m->items[i];
    RECT r = popup_item_rect(menu, i);
    r.right = all.right;
    if (e.separator()) {
      const int y = (r.top + r.bottom) / 2;
      fill(dc, RECT{0, y, all.right, y + 1}, GetSysColor(COLOR_MENUTEXT));
      continue;
    }
    const bool lit = i == selected;
    if (lit) fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    const COLORREF text = GetSysColor((e.flags & MF_GRAYED) ? COLOR_GRAYTEXT
                                      : lit                ? COLOR_HIGHLIGHTTEXT
                                                           : COLOR_MENUTEXT);
    SetTextColor(dc, text);
    if (e.flags & MF_CHECKED) draw_check(dc, r, text);
    RECT left = r;
    left.left = kMarkColumn;
    const std::string label = e.text.substr(0, e.text.find('\t'));
    DrawText(dc, label.c_str(), -1, &left, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const std::string keys = key_name(e.text);
    if (!keys.empty()) {
      RECT right = r;
      right.left = tabs;
      DrawText(dc, keys.c_str(), -1, &right, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (e.is_popup()) draw_arrow(dc, r, text);
  }
  SelectObject(dc, old);
  EndPaint(h, &ps);
}

LRESULT popup_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: paint_popup(h); return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProc(h, message, wparam, lparam);
  }
}

}  // namespace

SIZE popup_size(HMENU menu) {
  const Menu* m = find_menu(menu);
  if (!m) return SIZE{0, 0};
  int height = 0, widest_keys = 0;
  for (const MenuEntry& e : m->items) {
    height += item_height(e);
    if (!e.separator()) {
      const std::string keys = key_name(e.text);
      if (!keys.empty()) widest_keys = std::max(widest_keys, menu_text_width(keys));
    }
  }
  const int width = tab_column(*m) + widest_keys + kRightMargin - (widest_keys ? 0 : kTabGap / 2);
  return SIZE{width + 2, height + 2};  // the border's two pixels
}

RECT popup_item_rect(HMENU menu, int index) {
  const Menu* m = find_menu(menu);
  if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return RECT{0, 0, 0, 0};
  int y = 0;
  for (int i = 0; i < index; ++i) y += item_height(m->items[i]);
  const SIZE s = popup_size(menu);
  return RECT{0, y, s.cx - 2, y + item_height(m->items[index])};
}

int popup_item_at(HMENU menu, POINT p) {
  const Menu* m = find_menu(menu);
  if (!m) return -1;
  for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
    const RECT r = popup_item_rect(menu, i);
    if (PtInRect(&r, p)) return m->items[i].separator() ? -1 : i;
  }
  return -1;
}

void register_menu_class() {
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = popup_proc;
  wc.cbWndExtra = 4;
  wc.lpszClassName = "#32768";
  register_class(wc, true);
}

}  // namespace kordin::user
