// Raw input to messages: keys go to the focus window (the active window without one), the
// mouse to the window under it or the capture. The key state follows the messages as the
// task reads them (GetKeyState) and the raw input as it arrives (GetAsyncKeyState).
#include <cstdlib>

#include "kordin_win_windows.h"
#include "platform/display/display.h"
#include "platform/display/keyboard_layout.h"
#include "platform/gdi/ansi_text.h"
#include "platform/gdi/fonts.h"
#include "platform/kernel/code_pages.h"
#include "kordin_win_kernel.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

BYTE g_async[256];  // bit 7: down
BYTE g_sync[256];   // bit 7: down, bit 0: toggled
POINT g_mouse{0, 0};
bool g_alt_alone = false;  // Alt is down and no other key was pressed since

struct LastClick {
  HWND window = 0;
  UINT message = 0;
  uint32_t time = 0;
  POINT at{};
} g_last_click;

bool async_down(int vk) { return (g_async[vk & 0xFF] & 0x80) != 0; }

WPARAM mouse_keys() {
  WPARAM k = 0;
  if (async_down(VK_LBUTTON)) k |= MK_LBUTTON;
  if (async_down(VK_RBUTTON)) k |= MK_RBUTTON;
  if (async_down(VK_MBUTTON)) k |= MK_MBUTTON;
  if (async_down(VK_SHIFT)) k |= MK_SHIFT;
  if (async_down(VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

void queue(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* w = find_window(window);
  if (!w) return;
  MSG m{};
  m.hwnd = window;
  m.message = message;
  m.wParam = wparam;
  m.lParam = lparam;
  m.time = display::tick_count();
  m.pt = g_mouse;
  post_input(w->task, m);
}

void key_event(const display::InputEvent& e) {
  const bool down = e.kind == display::InputKind::kKeyDown;
  const int vk = e.key & 0xFF;
  const bool was_down = async_down(vk);
  if (down) g_async[vk] |= 0x80;
  else g_async[vk] &= 0x7F;
  HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
  if (!target) return;
  // Alt held (or F10) makes system keys, which the menu and the window manager take.
  const bool sys = async_down(VK_MENU) || vk == VK_F10 || vk == VK_MENU;
  LPARAM lp = 1;
  if (sys && vk != VK_F10) lp |= 1L << 29;
  if (was_down) lp |= 1L << 30;
  if (!down) lp |= (1L << 30) | (1L << 31);
  if (vk == VK_MENU && !down && g_alt_alone) lp |= kAltTappedBit;
  if (down) g_alt_alone = vk == VK_MENU && (!was_down || g_alt_alone);
  else if (vk == VK_MENU) g_alt_alone = false;
  const UINT msg = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  queue(target, msg, static_cast<WPARAM>(vk), lp);
}

// The window a mouse event belongs to, with the hit-test code; 0 when it goes nowhere.
HWND mouse_target(POINT p, int& hit) {
  if (HWND cap = GetCapture()) {
    hit = HTCLIENT;
    return cap;
  }
  HWND h = WindowFromPoint(p);
  // A disabled child passes the mouse to its parent.
  while (h && !IsWindowEnabled(h) && GetParent(h) && find_window(h)->child()) h = GetParent(h);
  if (!h) return 0;
  hit = static_cast<int>(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
  return h;
}

// A click on a window that a modal dialog disabled: beep and bring the dialog forward.
void click_on_disabled(HWND top) {
  MessageBeep(0);
  for (HWND t : top_levels()) {
    Window* w = find_window(t);
    if (w && w->owner == top && w->visible() && w->enabled()) {
      SetActiveWindow(t);
      return;
    }
  }
}

void mouse_event(const display::InputEvent& e) {
  g_mouse = POINT{e.x, e.y};
  const int vk = e.button == 2 ? VK_RBUTTON : e.button == 3 ? VK_MBUTTON : VK_LBUTTON;
  const bool down = e.kind == display::InputKind::kMouseDown;
  const bool up = e.kind == display::InputKind::kMouseUp;
  if (down) g_async[vk] |= 0x80;
  if (up) g_async[vk] &= 0x7F;
  int hit = HTNOWHERE;
  const HWND target = mouse_target(g_mouse, hit);
  if (!target) return;
  const HWND top = top_level_of(target);
  if (down && !IsWindowEnabled(top)) {
    click_on_disabled(top);
    return;
  }
  if (!down && !up) {
    SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(hit, WM_MOUSEMOVE));
  }
  UINT base = WM_MOUSEMOVE;
  if (down || up) {
    const UINT offset = e.button == 2 ? 3 : e.button == 3 ? 6 : 0;
    base = (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) + offset;
  }
  if (down && top != GetActiveWindow()) {
    const LRESULT how = SendMessage(target, WM_MOUSEACTIVATE, top, MAKELPARAM(hit, base));
    if (how != MA_NOACTIVATE) {
      SetActiveWindow(top);
      if (!GetFocus() || top_level_of(GetFocus()) != top) SetFocus(top);
    }
    if (how == MA_ACTIVATEANDEAT) return;
  }
  Window* w = find_window(target);
  if (!w) return;
  // A second press soon after the first, on the same spot of the same window, is a double click.
  if (down) {
    const uint32_t now = display::tick_count();
    const bool doubles = hit != HTCLIENT || (w->cls->style & CS_DBLCLKS);
    const bool again = g_last_click.window == target && g_last_click.message == base &&
                       now - g_last_click.time <= 500 &&
                       std::abs(g_last_click.at.x - e.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                       std::abs(g_last_click.at.y - e.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
    if (again && doubles) {
      base += 2;
      g_last_click = LastClick{};
    } else {
      g_last_click = LastClick{target, base, now, g_mouse};
    }
  }
  if (hit == HTCLIENT) {
    POINT c = g_mouse;
    ScreenToClient(target, &c);
    queue(target, base, mouse_keys(), MAKELPARAM(c.x, c.y));
  } else {
    queue(target, base - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
          MAKELPARAM(g_mouse.x, g_mouse.y));
  }
}

// A typed character as the focus window reads text: in its font's code page when its font has
// one (CreateCodePageFont), else in Windows-1252; 0 when that code page lacks it.
unsigned char typed_character(HWND focus, const display::InputEvent& e) {
  const auto font = static_cast<HFONT>(SendMessage(focus, WM_GETFONT, 0, 0));
  const UINT code_page = font ? gdi::font_code_page(font) : 0;
  if (code_page == 0 || code_page == 1252 || code_page == gdi::kUtf8CodePage) return e.ch;
  std::string utf8;
  kernel::append_utf8(utf8, e.unicode);
  char byte = 0;
  const LONG length = Utf8ToCodePage(code_page, utf8.data(), static_cast<LONG>(utf8.size()), &byte, 1);
  return length == 1 && (byte != '?' || e.unicode == '?') ? static_cast<unsigned char>(byte) : 0;
}

}  // namespace

POINT mouse_position() { return g_mouse; }

bool pump_one_input(int timeout_ms) {
  display::InputEvent e;
  if (!display::current().next_input(e, timeout_ms)) return false;
  switch (e.kind) {
    case display::InputKind::kKeyDown:
    case display::InputKind::kKeyUp: key_event(e); break;
    case display::InputKind::kChar:
      if (HWND f = GetFocus()) {
        if (const unsigned char c = typed_character(f, e)) queue(f, WM_CHAR, c, 1);
      }
      break;
    default: mouse_event(e); break;
  }
  return true;
}

void note_key_message(const MSG& msg) {
  const int vk = static_cast<int>(msg.wParam & 0xFF);
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!(g_sync[vk] & 0x80)) g_sync[vk] ^= 0x01;
      g_sync[vk] |= 0x80;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP: g_sync[vk] &= 0x7F; break;
    case WM_LBUTTONDOWN: g_sync[VK_LBUTTON] |= 0x80; break;
    case WM_LBUTTONUP: g_sync[VK_LBUTTON] &= 0x7F; break;
    case WM_RBUTTONDOWN: g_sync[VK_RBUTTON] |= 0x80; break;
    case WM_RBUTTONUP: g_sync[VK_RBUTTON] &= 0x7F; break;
    default: break;
  }
}

}  // namespace kordin::user

using namespace kordin::user;

int16_t GetKeyState(int virtual_key) {
  const BYTE s = g_sync[virtual_key & 0xFF];
  return static_cast<int16_t>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

int16_t GetAsyncKeyState(int virtual_key) {
  return static_cast<int16_t>(async_down(virtual_key) ? 0x8000 : 0);
}

void GetCursorPos(POINT* point) {
  if (point) *point = g_mouse;
}

void SetCursorPos(int x, int y) { g_mouse = POINT{x, y}; }

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const int vk = static_cast<int>(msg->wParam & 0xFF);
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  unsigned char c = kordin::display::char_for_key(vk, shift, caps);
  if (GetKeyState(VK_CONTROL) < 0 && msg->message == WM_KEYDOWN) {
    if (vk >= 'A' && vk <= 'Z') c = static_cast<unsigned char>(vk - 'A' + 1);
    else if (vk != VK_BACK && vk != VK_RETURN && vk != VK_ESCAPE) c = 0;
  }
  if (!c) return FALSE;
  MSG ch = *msg;
  ch.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  ch.wParam = c;
  if (Window* w = find_window(msg->hwnd)) post_input(w->task, ch);
  // WM_CHAR must come before whatever input follows: move it to the front of the queue.
  promote_last_input(msg->hwnd);
  return TRUE;
}
