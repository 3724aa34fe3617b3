// Menu records behind HMENU handles and the calls that build, change and ask about them.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "kordin_win_kernel.h"
#include "kordin_win_menus.h"
#include "platform/user/menus.h"
#include "platform/user/window_states.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

// Allocated once and not freed, so lookups still work while other statics are torn down at exit.
// Each Menu sits behind its own pointer, so a Menu* stays valid while other menus come and go,
// until its own record is erased.
std::map<HMENU, std::unique_ptr<Menu>>& menus() {
  static auto* table = new std::map<HMENU, std::unique_ptr<Menu>>;
  return *table;
}

// Menu handles keep clear of the usual command numbers and of the system commands (0xF000
// and up), since a popup's handle also names it where a command would.
constexpr HMENU kFirstMenu = 0x4000, kLastMenu = 0xEFFF;
// The next handle to try. It moves on past each handle given out, so a destroyed menu's handle is
// not reused until the range wraps round.
HMENU g_next = kFirstMenu;

HMENU make_menu(bool popup) {
  auto& table = menus();
  // The range holds 0xEFFF - 0x4000 + 1 = 45056 handles. Refusing a full table here is also what
  // guarantees that the search below ends.
  if (table.size() > static_cast<size_t>(kLastMenu - kFirstMenu)) return 0;
  while (table.count(g_next) || g_next < kFirstMenu || g_next > kLastMenu)
    g_next = g_next >= kLastMenu ? kFirstMenu : g_next + 1;
  auto m = std::make_unique<Menu>();
  m->handle = g_next;
  m->popup = popup;
  table[g_next] = std::move(m);
  const HMENU made = g_next;
  g_next = g_next >= kLastMenu ? kFirstMenu : g_next + 1;
  return made;
}

// Searches `m` and its popups for the item `id` names: a command, else (with `popups`) the
// popup whose handle it is.
MenuPlace find_in_tree(Menu* m, UINT id, bool popups, int depth) {
  // Nothing stops a popup from being attached inside itself, so the depth limit is what ends the
  // recursion on such a loop.
  if (!m || depth > 16) return {};
  for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
    const MenuEntry& e = m->items[i];
    if (popups ? (e.is_popup() && e.popup == id) : (!e.is_popup() && !e.separator() && e.id == id))
      return MenuPlace{m, i};
  }
  // Nested popups are searched after this level's own items, so an id used both here and deeper
  // resolves to the one here.
  for (const MenuEntry& e : m->items)
    if (e.is_popup())
      if (MenuPlace p = find_in_tree(find_menu(e.popup), id, popups, depth + 1); p.menu) return p;
  return {};
}

// The whole tree is searched for a command before popup handles are considered, so a command wins
// over a popup whose handle has the same number.
MenuPlace find_command(Menu* m, UINT id) {
  const MenuPlace command = find_in_tree(m, id, false, 0);
  return command.menu ? command : find_in_tree(m, id, true, 0);
}

// Destroys a menu and the popups under it. An unknown handle is ignored, so callers may pass one
// that is already gone.
void destroy_tree(HMENU handle, int depth) {
  auto it = menus().find(handle);
  if (it == menus().end() || depth > 16) return;
  // The record leaves the table before its items are walked: a popup that leads back to this menu
  // finds nothing and stops, while the local pointer keeps the items alive for the loop.
  std::unique_ptr<Menu> m = std::move(it->second);
  menus().erase(it);
  for (const MenuEntry& e : m->items)
    if (e.is_popup()) destroy_tree(e.popup, depth + 1);
}

// Fills an entry from the flags, id and text of AppendMenu, InsertMenu or ModifyMenu.
bool make_entry(UINT flags, UINT id, LPCSTR text, MenuEntry& e) {
  e = MenuEntry{};
  // Bits that describe the call and not the item, such as MF_BYPOSITION, are dropped here.
  e.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                     MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP);
  // A separator leaves before id and text are set, so whatever the caller passed for them is
  // ignored.
  if (e.separator()) return true;
  if (e.is_popup()) {
    // For a popup the id is a menu handle, and it must name a live menu; otherwise the calling
    // function fails before it changes its menu.
    if (!find_menu(static_cast<HMENU>(id))) return false;
    e.popup = static_cast<HMENU>(id);
  } else {
    e.id = id;
  }
  e.text = text && !IS_INTRESOURCE(text) ? text : "";
  return true;
}

// The menu bar changed: a window that shows it draws it again.
void menu_changed(HMENU menu) {
  // Just the handle that a window holds as its bar matches. Changing a popup by its own handle
  // therefore leaves frames alone.
  for (HWND h : top_levels())
    if (Window* w = find_window(h); w && w->menu == menu && w->visible()) w->frame_dirty = true;
}

// The item's flags, with a popup's item count in the second byte, capped at 255 to fit: a popup of
// 5 items with no other flags gives 0x0510.
UINT item_state(const MenuEntry& e) {
  UINT state = e.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                          MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP);
  if (e.is_popup())
    if (Menu* p = find_menu(e.popup)) state |= static_cast<UINT>(std::min<size_t>(p->items.size(), 0xFF)) << 8;
  return state;
}

}  // namespace

Menu* find_menu(HMENU menu) {
  auto it = menus().find(menu);
  return it == menus().end() ? nullptr : it->second.get();
}

// By position just this menu is looked at; by id its popups are searched too. The place returned
// may thus lie in a nested menu, so callers must edit at.menu and not the menu they passed in. Its
// index holds until that menu's items change.
MenuPlace find_menu_item(HMENU menu, UINT id, UINT flags) {
  Menu* m = find_menu(menu);
  if (!m) return {};
  if (flags & MF_BYPOSITION) {
    if (id >= m->items.size()) return {};
    return MenuPlace{m, static_cast<int>(id)};
  }
  return find_command(m, id);
}

// Returns the upper-case letter after the first single '&', or 0 when there is none. "&&" is a
// literal ampersand and is stepped over as a pair, so "Cut && &Paste" gives 'P'. Callers compare
// with a letter passed through AnsiUpper as well.
char menu_mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i + 1]);
    char upper[2] = {static_cast<char>(c), 0};
    AnsiUpper(upper);
    return upper[0];
  }
  return 0;
}

// A window without a parent owns its menu, which goes with it. On a child the menu field is
// neither destroyed nor cleared, while a system menu is released in both cases.
void menus_forget(Window& w) {
  if (!w.parent && w.menu) destroy_tree(w.menu, 0);
  if (w.system_menu) destroy_tree(w.system_menu, 0);
  if (!w.parent) w.menu = 0;
  w.system_menu = 0;
}

}  // namespace kordin::user

using namespace kordin::user;

HMENU CreateMenu(void) { return make_menu(false); }
HMENU CreatePopupMenu(void) { return make_menu(true); }

BOOL DestroyMenu(HMENU menu) {
  if (!find_menu(menu)) return FALSE;
  destroy_tree(menu, 0);
  for (HWND h : all_windows())
    if (Window* w = find_window(h); w && !w->parent && w->menu == menu) {
      // The handle is already dead here, so windows that used it as their bar must drop it and
      // have their frame worked out again.
      w->menu = 0;
      frame_changed(*w);
    }
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text) {
  Menu* m = find_menu(menu);
  MenuEntry e;
  if (!m || !make_entry(flags, id, text, e)) return FALSE;
  m->items.push_back(std::move(e));
  menu_changed(menu);
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text) {
  Menu* m = find_menu(menu);
  MenuEntry e;
  if (!m || !make_entry(flags, id, text, e)) return FALSE;
  // A position that names no item appends, as Windows does with -1.
  MenuPlace at = find_menu_item(menu, position, flags & MF_BYPOSITION);
  if (!at.menu) {
    // By position, an index past the end appends: 7 in a menu of 3 items becomes index 3. By
    // command, an unknown id fails unless it is 0xFFFF, which also appends.
    if (!(flags & MF_BYPOSITION) && position != 0xFFFF) return FALSE;
    at = MenuPlace{m, static_cast<int>(m->items.size())};
  }
  at.menu->items.insert(at.menu->items.begin() + at.index, std::move(e));
  menu_changed(menu);
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text) {
  const MenuPlace at = find_menu_item(menu, position, flags & MF_BYPOSITION);
  MenuEntry e;
  // The new entry is built before the old one is touched, so a failed call leaves the item as it
  // was.
  if (!at.menu || !make_entry(flags, id, text, e)) return FALSE;
  MenuEntry& old = *at.entry();
  // The popup an item held goes away with it, unless the new item keeps it.
  if (old.is_popup() && old.popup != e.popup) destroy_tree(old.popup, 0);
  old = std::move(e);
  menu_changed(menu);
  return TRUE;
}

// Takes the item out but leaves a popup it held in the table, so the popup's handle stays usable
// and is the caller's to destroy. DeleteMenu destroys it as well.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  const MenuPlace at = find_menu_item(menu, position, flags & MF_BYPOSITION);
  if (!at.menu) return FALSE;
  at.menu->items.erase(at.menu->items.begin() + at.index);
  menu_changed(menu);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  const MenuPlace at = find_menu_item(menu, position, flags & MF_BYPOSITION);
  if (!at.menu) return FALSE;
  // A copy, since erasing the item would leave a reference dangling before its popup is destroyed.
  const MenuEntry e = *at.entry();
  at.menu->items.erase(at.menu->items.begin() + at.index);
  if (e.is_popup()) destroy_tree(e.popup, 0);
  menu_changed(menu);
  return TRUE;
}

// Replaces both the grey and disabled bits, so passing neither enables the item. Returns the
// earlier bits, where 0 means it was enabled, or -1 when there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable) {
  const MenuPlace at = find_menu_item(menu, id, enable & MF_BYPOSITION);
  if (!at.menu) return -1;
  MenuEntry& e = *at.entry();
  const UINT old = e.flags & (MF_GRAYED | MF_DISABLED);
  e.flags = (e.flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) |
            (enable & (MF_GRAYED | MF_DISABLED));
  menu_changed(menu);
  return static_cast<BOOL>(old);
}

BOOL CheckMenuItem(HMENU menu, UINT id, UINT check) {
  const MenuPlace at = find_menu_item(menu, id, check & MF_BYPOSITION);
  if (!at.menu) return -1;
  MenuEntry& e = *at.entry();
  const UINT old = e.flags & MF_CHECKED;
  e.flags = (e.flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
  return static_cast<BOOL>(old);
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
  const MenuPlace at = find_menu_item(menu, id, flags & MF_BYPOSITION);
  return at.menu ? item_state(*at.entry()) : static_cast<UINT>(-1);
}

int GetMenuString(HMENU menu, UINT id, LPSTR buffer, int size, UINT flags) {
  const MenuPlace at = find_menu_item(menu, id, flags & MF_BYPOSITION);
  // The buffer is emptied first, so a caller that ignores the result still reads a valid string
  // when the item is not found.
  if (buffer && size > 0) buffer[0] = '\0';
  if (!at.menu || !buffer || size <= 0) return 0;
  const std::string& text = at.entry()->text;
  // One byte is kept for the terminator: with size 5, "Save As" is cut to "Save" and the result is
  // 4.
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// A popup item has no command id and gives -1, the same answer as a position out of range.
UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = find_menu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
    return static_cast<UINT>(-1);
  const MenuEntry& e = m->items[position];
  return e.is_popup() ? static_cast<UINT>(-1) : e.id;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = find_menu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = find_menu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return 0;
  const MenuEntry& e = m->items[position];
  return e.is_popup() ? e.popup : 0;
}
