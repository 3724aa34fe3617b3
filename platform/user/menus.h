// Menus inside the window manager: the menu records behind HMENU handles, the menu bar in a
// window's non-client area, popup menus and the tracking loop that runs while a menu is open.
#pragma once

#include <string>
#include <vector>

#include "kordin_win_dialogs.h"
#include "kordin_win_gdi.h"
#include "kordin_win_kernel.h"
#include "kordin_win_menus.h"
#include "platform/user/window_table.h"

namespace kordin::user {

struct MenuEntry {
  std::string text;  // ANSI, with '&' before the mnemonic and '\t' before the key name
  UINT id = 0;       // the command (0 for separators and popups)
  UINT flags = 0;    // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR ...
  HMENU popup = 0;   // with MF_POPUP

  bool separator() const { return (flags & MF_SEPARATOR) != 0; }
  bool is_popup() const { return (flags & MF_POPUP) != 0; }
  bool enabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
};

struct Menu {
  HMENU handle = 0;
  bool popup = false;
  std::vector<MenuEntry> items;
};

// The record of a menu handle, or null.
Menu* find_menu(HMENU menu);
// The menu and position of the item `id` names (MF_BYCOMMAND searches the popups too).
struct MenuPlace {
  Menu* menu = nullptr;
  int index = -1;
  MenuEntry* entry() const { return menu ? &menu->items[index] : nullptr; }
};
MenuPlace find_menu_item(HMENU menu, UINT id, UINT flags);
// The character that chooses an item (its '&' letter, upper case), 0 for none.
char menu_mnemonic(const std::string& text);
// Destroys a window's menu bar and system menu (the window is going away).
void menus_forget(Window& w);

// ---- the menu bar ----
// True when the window shows a menu bar.
bool has_menu_bar(const Window& w);
// The height of the bar a window of that width shows: one row of SM_CYMENU, and more rows
// when the items do not fit across; 0 without a bar.
int menu_bar_height(const Window& w, int width);
// The menu bar band in window coordinates (its bottom line included); empty without one.
RECT menu_bar_rect(const Window& w);
// Each item's rectangle in window coordinates (the same order as the items).
std::vector<RECT> menu_bar_items(const Window& w);
// The bar item under a window point, -1 for none.
int menu_bar_item_at(const Window& w, POINT in_window);
// Draws the bar, with item `selected` highlighted (-1 none).
void paint_menu_bar(Window& w, HDC window_dc, int selected);
// Draws the bar again now.
void redraw_menu_bar(Window& w, int selected);

// ---- popup windows ----
// The size of a popup window that shows the menu.
SIZE popup_size(HMENU menu);
// The item at a popup window's client point, -1 for none (separators give -1).
int popup_item_at(HMENU menu, POINT in_client);
// An item's rectangle in the popup's client area.
RECT popup_item_rect(HMENU menu, int index);
void register_menu_class();

// ---- tracking ----
// Runs the menu bar from the mouse (a press on the bar at `screen`) or from the keyboard
// (`key` 0: the first item selected; a letter: the item with that mnemonic dropped).
void track_menu_bar_with_mouse(Window& w, POINT screen);
void track_menu_bar_with_key(Window& w, char key);
// The standard system menu for a window's styles, with items greyed for its state.
void prepare_system_menu(Window& w, HMENU menu);
// The menu of the window's system-menu box (its own copy, else a fresh standard one that the
// caller destroys: `made` tells).
HMENU system_menu_of(Window& w, bool& made);

// The system menu's commands for a top-level window, shown under its system-menu box.
void show_system_menu(Window& w);

}  // namespace kordin::user
