// Accelerator tables: LoadAccelerators hands out the library's ACCELERATORS resources, and
// TranslateAccelerator turns a key that matches an entry into the command it stands for.
#include <map>
#include <string>
#include <vector>

#include "kordin_win_kernel.h"
#include "kordin_win_menus.h"
#include "platform/user/menus.h"
#include "platform/user/resources.h"
#include "platform/user/window_class.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

constexpr BYTE kVirtKey = 0x01, kShift = 0x04, kControl = 0x08, kAlt = 0x10;

struct AcceleratorTable {
  std::vector<rc::Accelerator> entries;
};

// Tables by handle; each resource is loaded once and keeps its handle.
std::map<HACCEL, AcceleratorTable>& tables() {
  static auto* t = new std::map<HACCEL, AcceleratorTable>;
  return *t;
}
std::map<std::string, HACCEL>& by_name() {
  static auto* m = new std::map<std::string, HACCEL>;
  return *m;
}
HACCEL g_next = 0x10;

bool held(int vk) { return GetKeyState(vk) < 0; }

bool matches(const rc::Accelerator& a, const MSG& msg) {
  const bool key_message = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const bool char_message = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
  if (a.flags & kVirtKey) {
    if (!key_message || a.key != (msg.wParam & 0xFF)) return false;
    return ((a.flags & kShift) != 0) == held(VK_SHIFT) &&
           ((a.flags & kControl) != 0) == held(VK_CONTROL) &&
           ((a.flags & kAlt) != 0) == held(VK_MENU);
  }
  if (!char_message || a.key != (msg.wParam & 0xFF)) return false;
  return ((a.flags & kAlt) != 0) == ((msg.lParam & (1L << 29)) != 0);
}

// Sends the command. A command of the window's menu is announced as if the menu opened, and
// swallowed when the item is greyed or disabled.
void send_command(HWND window, WORD command) {
  Window* w = find_window(window);
  if (!w) return;
  // A command of the system menu (the window's own copy, or the standard commands).
  const MenuPlace system = find_menu_item(w->system_menu, command, MF_BYCOMMAND);
  if (system.menu || (!w->system_menu && command >= SC_SIZE && (w->style & WS_SYSMENU))) {
    if (!system.menu || system.entry()->enabled()) SendMessage(window, WM_SYSCOMMAND, command, 0);
    return;
  }
  const HMENU bar = w->parent ? 0 : w->menu;
  MenuPlace place = find_menu_item(bar, command, MF_BYCOMMAND);
  if (place.menu && !w->minimized && GetCapture() == 0) {
    SendMessage(window, WM_INITMENU, bar, 0);
    // The popup that holds the item, and its place in the menu that holds it.
    if (place.menu->handle != bar) {
      for (Menu* m = find_menu(bar); m;) {
        Menu* next = nullptr;
        for (int i = 0; i < static_cast<int>(m->items.size()) && !next; ++i) {
          const MenuEntry& e = m->items[i];
          if (!e.is_popup()) continue;
          if (e.popup == place.menu->handle) {
            SendMessage(window, WM_INITMENUPOPUP, e.popup, MAKELPARAM(i, 0));
          } else if (find_menu_item(e.popup, command, MF_BYCOMMAND).menu) {
            next = find_menu(e.popup);
          }
        }
        m = next;
      }
    }
    place = find_menu_item(bar, command, MF_BYCOMMAND);  // the owner may have changed it
    if (place.menu && !place.entry()->enabled()) return;
  }
  SendMessage(window, WM_COMMAND, command, MAKELPARAM(0, 1));
}

}  // namespace
}  // namespace kordin::user

using namespace kordin::user;

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
  if (!name) return 0;
  const bool numbered = IS_INTRESOURCE(name);
  const std::string key =
      numbered ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name)) : text_of(name);
  std::string upper = key;
  AnsiUpperBuff(upper.data(), static_cast<UINT>(upper.size()));
  if (auto it = by_name().find(upper); it != by_name().end()) return it->second;
  const kordin::rc::AcceleratorTable* t =
      numbered ? kordin::user::find_accelerators(
                     static_cast<UINT>(reinterpret_cast<uintptr_t>(name)))
               : kordin::user::find_accelerators(std::string_view(name));
  if (!t || g_next == 0) return 0;
  const HACCEL handle = g_next++;
  tables()[handle] = AcceleratorTable{t->entries};
  by_name()[upper] = handle;
  return handle;
}

int TranslateAccelerator(HWND window, HACCEL table, MSG* msg) {
  if (!msg || !IsWindow(window)) return 0;
  auto it = tables().find(table);
  if (it == tables().end()) return 0;
  for (const kordin::rc::Accelerator& a : it->second.entries) {
    if (!matches(a, *msg)) continue;
    send_command(window, a.command);
    return 1;
  }
  return 0;
}
