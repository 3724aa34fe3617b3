// The system menu of a top-level window: Restore, Move, Size, Minimize, Maximize and Close
// (a window without a sizing frame or caption boxes has Move and Close only), each greyed
// while it cannot apply. A window may take its own copy with GetSystemMenu and change it; its
// commands reach the window as WM_SYSCOMMAND.
#include "kordin_win_menus.h"
#include "platform/user/menus.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

bool full_system_menu(const Window& w) {
  return (w.style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
}

HMENU standard_system_menu(const Window& w) {
  const HMENU menu = CreatePopupMenu();
  if (!menu) return 0;
  if (full_system_menu(w)) AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
  if (full_system_menu(w)) {
    AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  }
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  return menu;
}

void allow(HMENU menu, UINT command, bool enabled) {
  EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

HMENU system_menu_of(Window& w, bool& made) {
  made = !w.system_menu;
  return w.system_menu ? w.system_menu : standard_system_menu(w);
}

void prepare_system_menu(Window& w, HMENU menu) {
  const bool zoomed = (w.style & WS_MAXIMIZE) != 0;
  allow(menu, SC_RESTORE, w.minimized || zoomed);
  allow(menu, SC_MOVE, !w.minimized && !zoomed);
  allow(menu, SC_SIZE, (w.style & WS_THICKFRAME) && !w.minimized && !zoomed);
  allow(menu, SC_MINIMIZE, (w.style & WS_MINIMIZEBOX) && !w.minimized);
  allow(menu, SC_MAXIMIZE, (w.style & WS_MAXIMIZEBOX) && !zoomed);
  allow(menu, SC_CLOSE, !(w.cls->style & CS_NOCLOSE));
}

}  // namespace kordin::user

using namespace kordin::user;

HMENU GetSystemMenu(HWND window, BOOL revert) {
  Window* w = find_window(window);
  if (!w || w->parent) return 0;
  if (revert) {
    if (w->system_menu) DestroyMenu(w->system_menu);
    w->system_menu = 0;
    return 0;
  }
  if (!w->system_menu) w->system_menu = standard_system_menu(*w);
  return w->system_menu;
}
