/*
 * Builds and trims the menu bars of browse windows through the Win32 menu calls. load_browse_menu
 * picks a menu resource by language and may append a print item; adjust_browse_menu then works on
 * the menu already attached to a window, and build_user_menu adds the declared items to that bar
 * or to a new one. A missing menu ends the first two quietly, while a bad user menu is reported
 * through the engine's errors.
 */
#include "browse/browse_menus.h"

#include <array>
#include <string>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/task_settings.h"

namespace kordin::browse {

namespace {

constexpr UINT kPrintCommand = 223;
constexpr int kMenuPairs = 64;

// Null, unlike the empty English prefix, means the language has no menu resource, and
// load_browse_menu then returns 0.
const char* menu_prefix(int language) {
  switch (language) {
    case engine::kEnglish: return "";
    case engine::kFrench: return "F";
    case engine::kGerman: return "G";
    case engine::kItalian: return "I";
    case engine::kDutch: return "D";
    case engine::kSpanish: return "S";
    default: return nullptr;
  }
}

const char* print_text(int language) {
  switch (language) {
    case engine::kFrench: return "&Imprimer";
    case engine::kGerman: return "&Drucken";
    case engine::kItalian: return "Stam&pa";
    case engine::kDutch: return "&Drukken";
    case engine::kSpanish: return "&Imprimir";
    default: return "&Print";
  }
}

}  // namespace

HMENU load_browse_menu(const engine::BrowseDefinition& definition, int language, bool joined) {
  const char* prefix = menu_prefix(language);
  if (definition.menu_bar != 1 || prefix == nullptr) return 0;
  // French gives "FTeditMenu", or "FJoinMenu" for a joined window.
  const std::string name = std::string(prefix) + (joined ? "JoinMenu" : "TeditMenu");
  const HMENU menu = LoadMenu(engine::engine().instance, name.c_str());
  if (menu == 0 || joined || definition.print_item == 0) return menu;
  // The first popup (print item 1) or the third (2) ends with a separator and Print.
  const HMENU popup = GetSubMenu(menu, definition.print_item == 1 ? 0 : 2);
  if (popup != 0) {
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup, MF_STRING, kPrintCommand, print_text(language));
  }
  return menu;
}

void adjust_browse_menu(HWND window, bool filter_command, bool edit_menu, bool has_join,
                        bool lowercase) {
  const HMENU menu = GetMenu(window);
  if (menu == 0) return;
  if (!filter_command) RemoveMenu(menu, 231, MF_BYCOMMAND);
  // Deleting by position also destroys the popup and moves the later ones down by one, so the
  // positions load_browse_menu uses hold only before this.
  if (!edit_menu) DeleteMenu(menu, 0, MF_BYPOSITION);
  if (!has_join) RemoveMenu(menu, 232, MF_BYCOMMAND);
  CheckMenuItem(menu, 221, MF_BYCOMMAND | (lowercase ? MF_CHECKED : MF_UNCHECKED));
}

void build_user_menu(HWND window, const engine::BrowseDefinition& definition) {
  if (definition.menu_items == nullptr || definition.menu_item_count <= 0) return;
  struct Pair {
    int16_t item = 0;
    HMENU menu = 0;
  };
  // Maps item numbers to menu handles. Entry 0 is the bar under number 0, so a submenu must be
  // declared before the items that name it as parent, and 63 submenus fit.
  std::array<Pair, kMenuPairs> pairs{};
  HMENU bar = GetMenu(window);
  const bool made = bar == 0;
  if (made) bar = CreateMenu();
  pairs[0] = Pair{0, bar};
  for (int i = 0; i < definition.menu_item_count; ++i) {
    const engine::BrowseMenuItem& item = definition.menu_items[i];
    // Number 0 is taken by the bar, so an item carrying it is passed over.
    if (item.item == 0) continue;
    HMENU parent = 0;
    for (const Pair& pair : pairs) {
      if (pair.menu != 0 && pair.item == item.parent) {
        parent = pair.menu;
        break;
      }
    }
    if (parent == 0) {
      engine::report_error(engine::kErrMenuStructure);
      break;
    }
    if (item.kind == engine::kMenuCommand) {
      // The command id is the item number plus 1924: item 5 sends 1929.
      AppendMenu(parent, MF_STRING, static_cast<UINT>(item.item + 1924), item.text);
    } else if (item.kind == engine::kMenuSeparator) {
      AppendMenu(parent, MF_SEPARATOR, 0, nullptr);
    } else {
      Pair* free_pair = nullptr;
      for (size_t p = 1; p < pairs.size() && free_pair == nullptr; ++p) {
        if (pairs[p].menu == 0) free_pair = &pairs[p];
      }
      if (free_pair == nullptr) {
        engine::report_error(engine::kErrTooManySubmenus);
        break;
      }
      *free_pair = Pair{item.item, CreatePopupMenu()};
      AppendMenu(parent, MF_POPUP, free_pair->menu, item.text);
    }
  }
  // Reached after an error too, so a new bar is attached with whatever it holds by then.
  if (made) SetMenu(window, bar);
}

}  // namespace kordin::browse
