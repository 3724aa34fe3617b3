// The system menu of a top-level window: a small popup under the system-menu box with the
// window commands; Close and Minimise (and Restore, Maximise) work, Move and Size are shown
// greyed. It runs its own tracking loop until a choice or a cancel.
#include <cctype>
#include <string>
#include <vector>

#include "platform/user/user_internal.h"

namespace kordin::user {
namespace {

struct Item {
  std::string text;  // with '&' before the mnemonic, '\t' before the key name
  UINT command;      // 0 for a separator
  bool enabled;
};

struct MenuState {
  std::vector<Item> items;
  int selected = -1;
  int chosen = -1;
  bool done = false;
};

MenuState* g_menu = nullptr;
constexpr int kItemHeight = 18, kSeparatorHeight = 8, kMenuWidth = 150;

int item_top(const MenuState& m, int index) {
  int y = 1;
  for (int i = 0; i < index; ++i) y += m.items[i].command ? kItemHeight : kSeparatorHeight;
  return y;
}

int item_at(const MenuState& m, int y) {
  for (int i = 0; i < static_cast<int>(m.items.size()); ++i) {
    const int top = item_top(m, i);
    const int h = m.items[i].command ? kItemHeight : kSeparatorHeight;
    if (y >= top && y < top + h) return m.items[i].command ? i : -1;
  }
  return -1;
}

void paint_menu(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT all;
  GetClientRect(h, &all);
  HBRUSH menu = CreateSolidBrush(GetSysColor(COLOR_MENU));
  FillRect(dc, &all, menu);
  DeleteObject(menu);
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; g_menu && i < static_cast<int>(g_menu->items.size()); ++i) {
    const Item& it = g_menu->items[i];
    const int top = item_top(*g_menu, i);
    if (!it.command) {
      RECT line{0, top + kSeparatorHeight / 2, all.right, top + kSeparatorHeight / 2 + 1};
      HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_MENUTEXT));
      FillRect(dc, &line, b);
      DeleteObject(b);
      continue;
    }
    RECT r{0, top, all.right, top + kItemHeight};
    if (i == g_menu->selected) {
      HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
    SetTextColor(dc, GetSysColor(!it.enabled ? COLOR_GRAYTEXT
                                 : i == g_menu->selected ? COLOR_HIGHLIGHTTEXT
                                                         : COLOR_MENUTEXT));
    const size_t tab = it.text.find('\t');
    RECT left = r;
    left.left += 12;
    DrawText(dc, it.text.substr(0, tab).c_str(), -1, &left, DT_SINGLELINE | DT_VCENTER);
    if (tab != std::string::npos) {
      RECT right = r;
      right.right -= 8;
      DrawText(dc, it.text.substr(tab + 1).c_str(), -1, &right,
               DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
  }
  EndPaint(h, &ps);
}

void choose(int index) {
  if (!g_menu || index < 0 || !g_menu->items[index].enabled) return;
  g_menu->chosen = index;
  g_menu->done = true;
}

void move_selection(int step) {
  const int n = static_cast<int>(g_menu->items.size());
  int i = g_menu->selected;
  for (int tries = 0; tries < n; ++tries) {
    i = (i + step + n) % n;
    if (g_menu->items[i].command) break;
  }
  g_menu->selected = i;
}

void key(WPARAM vk, HWND h) {
  switch (vk) {
    case VK_ESCAPE: g_menu->done = true; break;
    case VK_UP: move_selection(-1); break;
    case VK_DOWN: move_selection(1); break;
    case VK_RETURN: choose(g_menu->selected); break;
    default: {
      for (int i = 0; i < static_cast<int>(g_menu->items.size()); ++i) {
        const std::string& t = g_menu->items[i].text;
        const size_t amp = t.find('&');
        if (amp != std::string::npos && amp + 1 < t.size() &&
            std::toupper(static_cast<unsigned char>(t[amp + 1])) == static_cast<int>(vk))
          choose(i);
      }
    }
  }
  InvalidateRect(h, nullptr, FALSE);
}

LRESULT menu_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!g_menu) return DefWindowProc(h, message, wparam, lparam);
  switch (message) {
    case WM_PAINT: paint_menu(h); return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_MOUSEMOVE: {
      const int at = item_at(*g_menu, static_cast<int16_t>(HIWORD(lparam)));
      if (at != g_menu->selected) {
        g_menu->selected = at;
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      RECT r;
      GetClientRect(h, &r);
      POINT p{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
      if (!PtInRect(&r, p)) {
        if (message == WM_LBUTTONDOWN) g_menu->done = true;
        return 0;
      }
      if (message == WM_LBUTTONUP) choose(item_at(*g_menu, p.y));
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: key(wparam, h); return 0;
    default: return DefWindowProc(h, message, wparam, lparam);
  }
}

struct CancelOnStall final : StallHandler {
  void stalled() override {
    if (g_menu) g_menu->done = true;
  }
};

}  // namespace

void register_menu_class() {
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = menu_proc;
  wc.lpszClassName = "#32768";
  register_class(wc, true);
}

void show_system_menu(Window& w) {
  if (g_menu) return;
  const HWND owner = w.handle;
  MenuState state;
  const bool restorable = w.minimized || !IsRectEmpty(&w.restored);
  state.items = {{"&Restore", SC_RESTORE, restorable},
                 {"&Move", SC_MOVE, false},
                 {"&Size", SC_SIZE, false},
                 {"Mi&nimize", SC_MINIMIZE, (w.style & WS_MINIMIZEBOX) && !w.minimized},
                 {"Ma&ximize", SC_MAXIMIZE, (w.style & WS_MAXIMIZEBOX) && !restorable},
                 {"", 0, false},
                 {"&Close\tAlt+F4", SC_CLOSE, true}};
  g_menu = &state;
  const int height = item_top(state, static_cast<int>(state.items.size())) + 1;
  RECT wr;
  GetWindowRect(owner, &wr);
  const int frame = (w.style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : 1;
  HWND popup = CreateWindowEx(0, "#32768", "", WS_POPUP | WS_BORDER, wr.left + frame,
                              wr.top + frame + GetSystemMetrics(SM_CYCAPTION) - 1, kMenuWidth,
                              height, 0, 0, 0, nullptr);
  ShowWindow(popup, SW_SHOWNOACTIVATE);
  const HWND old_capture = SetCapture(popup);
  CancelOnStall on_stall;
  push_stall_handler(&on_stall);
  MSG msg;
  while (!state.done && IsWindow(popup) && IsWindow(owner)) {
    if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (!wait_for_input(-1)) handle_stall();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // Keys go to the menu whoever has the focus.
    if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)) msg.hwnd = popup;
    DispatchMessage(&msg);
  }
  pop_stall_handler(&on_stall);
  ReleaseCapture();
  if (old_capture && IsWindow(old_capture)) SetCapture(old_capture);
  DestroyWindow(popup);
  g_menu = nullptr;
  if (state.chosen >= 0 && IsWindow(owner))
    SendMessage(owner, WM_SYSCOMMAND, state.items[state.chosen].command, 0);
}

}  // namespace kordin::user
