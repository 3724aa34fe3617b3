// LoadMenu: a menu made from the library's MENU resource of that name (texts in ANSI).
#include "kordin_win_menus.h"
#include "platform/kernel/charset.h"
#include "platform/user/menus.h"
#include "platform/user/resources.h"

namespace kordin::user {
namespace {

// Builds the items in order, calling itself for popups. It returns false at the first failure,
// leaving the items added so far for the caller to clean up.
bool add_items(HMENU menu, const std::vector<rc::MenuItem>& items, int depth) {
  if (depth > 16) return false;
  for (const rc::MenuItem& item : items) {
    const std::string text = kernel::utf8_to_ansi(item.text);
    if (item.is_popup()) {
      const HMENU popup = CreatePopupMenu();
      // The popup is filled before it is attached, because AppendMenu needs its live handle as the
      // item's id.
      if (!popup || !add_items(popup, item.items, depth + 1) ||
          !AppendMenu(menu, item.flags | MF_POPUP, popup, text.c_str()))
        return false;
    } else if (!AppendMenu(menu, item.flags, item.id, text.c_str())) {
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace kordin::user

using namespace kordin::user;

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
  if (!name) return 0;
  // A name may be a number packed into the pointer, which must not be read as a string.
  const kordin::rc::MenuTemplate* t =
      IS_INTRESOURCE(name)
          ? kordin::user::find_menu_template(instance, static_cast<UINT>(reinterpret_cast<uintptr_t>(name)))
          : kordin::user::find_menu_template(instance, std::string_view(name));
  if (!t) return 0;
  const HMENU menu = CreateMenu();
  // Destroying the unfinished menu also destroys the popups already attached to it.
  if (menu && !add_items(menu, t->items, 0)) {
    DestroyMenu(menu);
    return 0;
  }
  return menu;
}
