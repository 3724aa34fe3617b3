// The loop that runs while a menu is open: the menu bar of a window, its system menu or a
// popup of TrackPopupMenu. It takes the mouse (capture) and every key until an item is
// chosen or the menu is cancelled, then sends the command: WM_COMMAND, or WM_SYSCOMMAND for
// the system menu. On the way the owner hears WM_INITMENU once, WM_INITMENUPOPUP before each
// popup opens and WM_MENUSELECT as the selection moves.
//
// Keys: Left and Right move along the bar (or close and open nested popups), Up and Down
// inside a popup, Enter chooses, Escape closes one level, a letter chooses the item whose
// '&' mnemonic it is (WM_MENUCHAR asks the owner when none is), Alt or F10 ends the menu.
#include <algorithm>

#include "kordin_win_kernel.h"
#include "kordin_win_menus.h"
#include "platform/display/display.h"
#include "platform/user/input.h"
#include "platform/user/menus.h"
#include "platform/user/message_queue.h"
#include "platform/user/nonclient.h"
#include "platform/user/unattended.h"
#include "platform/user/window_states.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

// Offsets into the popup window's extra bytes. They must match the ones the painting code in
// menu_popup.cpp reads.
constexpr int kMenuWord = 0, kSelectedWord = 2;

// One open popup: its menu, its window and the selected item, -1 for none. The tracker's list runs
// from the outermost popup to the deepest.
struct Level {
  HMENU menu = 0;
  HWND window = 0;
  int selected = -1;
};

// Holds the state of one open menu. Input handlers open and close levels, and end the loop by
// setting done_; a choice just records command_, which run() sends after everything is closed. The
// owner is kept as a handle and looked up anew, because its message handlers may destroy it at any
// step.
class MenuTracker {
 public:
  MenuTracker(HWND owner, bool bar, bool system) : owner_(owner), bar_(bar), system_(system) {}

  // Runs until a choice or a cancel; `pressed` tells that the left button is down.
  void run(bool pressed);
  void open_bar_item(int index, bool drop);
  void open_popup(HMENU menu, POINT at, int index_in_parent);
  void select(Level& level, int index);
  void choose_bar_command(int index);

  int bar_selected_ = -1;
  std::vector<Level> levels_;
  // A second press soon after the first on what opened the menu (the system-menu box, an
  // icon) is a double click: it gives this command.
  RECT source_{};
  // Zero turns the double-click test off.
  UINT double_command_ = 0;

 private:
  void mouse(UINT message);
  void key(WPARAM vk);
  void character(char c);
  void close_from(size_t level);
  void choose(Level& level, int index);
  void open_nested(int index);
  void move_in(Level& level, int step);
  Window* owner_window() { return find_window(owner_); }

  HWND owner_;
  bool bar_, system_;
  bool pressed_ = false;
  bool done_ = false;
  // Taken when the tracker is made; the double-click time counts from here.
  uint32_t opened_ = display::tick_count();
  UINT command_ = 0;
  bool has_command_ = false;
};

// The tracker whose run() is active. Entry points return at once while it is set, so a second menu
// cannot start inside an open one.
MenuTracker* g_tracker = nullptr;

// Ends the menu when waiting for input stalls. It refers to the tracker's own done_, so it must be
// popped before the tracker goes away.
struct CancelOnStall final : StallHandler {
  explicit CancelOnStall(bool& done) : done_(done) {}
  void stalled() override { done_ = true; }
  bool& done_;
};

// Pulls the popup back from the right and bottom edges, then clamps to 0: at x = 700 and 200 wide
// on an 800-pixel screen it moves to 600. One larger than the screen keeps its top left corner
// visible.
POINT keep_on_screen(POINT at, SIZE size) {
  const int sw = display::current().width(), sh = display::current().height();
  if (at.x + size.cx > sw) at.x = sw - size.cx;
  if (at.y + size.cy > sh) at.y = sh - size.cy;
  return POINT{std::max(at.x, 0), std::max(at.y, 0)};
}

// Opens a popup as the new deepest level. On failure levels_ is left as it was, which is how
// callers tell whether anything opened.
void MenuTracker::open_popup(HMENU menu, POINT at, int index_in_parent) {
  SendMessage(owner_, WM_INITMENUPOPUP, menu, MAKELPARAM(index_in_parent, system_ ? 1 : 0));
  // The owner may rebuild or destroy the menu, or close its window, while handling
  // WM_INITMENUPOPUP. Both are checked again, and the size is measured after the message so that
  // it fits the new items.
  if (!find_menu(menu) || !IsWindow(owner_)) return;
  const SIZE size = popup_size(menu);
  at = keep_on_screen(at, size);
  HWND h = CreateWindowEx(0, "#32768", "", WS_POPUP | WS_BORDER, at.x, at.y, size.cx, size.cy,
                          0, 0, 0, nullptr);
  if (!h) return;
  SetWindowWord(h, kMenuWord, menu);
  // Stored as 0xFFFF, which the painting code reads back through int16_t as -1.
  SetWindowWord(h, kSelectedWord, static_cast<WORD>(-1));
  ShowWindow(h, SW_SHOWNOACTIVATE);
  // Adding a level can move the vector's storage, so a Level& taken before this call must not be
  // used after it.
  levels_.push_back(Level{menu, h, -1});
}

// Closes popups from the deepest up until `level` of them remain; 0 closes them all. A window may
// already have been destroyed by a handler, hence the check.
void MenuTracker::close_from(size_t level) {
  while (levels_.size() > level) {
    if (IsWindow(levels_.back().window)) DestroyWindow(levels_.back().window);
    levels_.pop_back();
  }
}

void MenuTracker::select(Level& level, int index) {
  if (level.selected == index) return;
  level.selected = index;
  SetWindowWord(level.window, kSelectedWord, static_cast<WORD>(index));
  InvalidateRect(level.window, nullptr, FALSE);
  const Menu* m = find_menu(level.menu);
  // Index -1 just clears the highlight; the owner gets no WM_MENUSELECT for it.
  if (!m || index < 0) return;
  const MenuEntry& e = m->items[index];
  const UINT flags = (e.flags & 0xFF) | MF_HILITE | (system_ ? MF_SYSMENU : 0);
  SendMessage(owner_, WM_MENUSELECT, e.is_popup() ? e.popup : e.id, MAKELPARAM(flags, level.menu));
}

// Highlights bar item `index`; with `drop` its popup opens under it.
void MenuTracker::open_bar_item(int index, bool drop) {
  Window* w = owner_window();
  if (!w) return;
  // Popups of the former bar item go first, so the new one becomes level 0.
  close_from(0);
  bar_selected_ = index;
  redraw_menu_bar(*w, index);
  const Menu* bar = find_menu(w->menu);
  if (!bar || index < 0 || index >= static_cast<int>(bar->items.size())) return;
  const MenuEntry& e = bar->items[index];
  SendMessage(owner_, WM_MENUSELECT, e.is_popup() ? e.popup : e.id,
              MAKELPARAM((e.flags & 0xFF) | MF_HILITE, w->menu));
  // Looked up again, as the handler of WM_MENUSELECT may have destroyed the window.
  if (!drop || !e.is_popup() || !(w = owner_window())) return;
  const RECT item = menu_bar_items(*w)[index];
  const POINT o = window_origin_on_screen(*w);
  open_popup(e.popup, POINT{o.x + item.left, o.y + item.bottom + 1}, index);
}

// Opens the popup of an item in the deepest level. The caller must make sure that a level is open
// and that the index is valid.
void MenuTracker::open_nested(int index) {
  Level& level = levels_.back();
  const Menu* m = find_menu(level.menu);
  if (!m || !m->items[index].is_popup()) return;
  RECT parent;
  GetWindowRect(level.window, &parent);
  const RECT item = popup_item_rect(level.menu, index);
  const HMENU nested = m->items[index].popup;
  // The nested popup overlaps its parent by 4 pixels and starts level with the item: a parent
  // whose right edge is at 300 gets it at x = 296.
  open_popup(nested, POINT{parent.right - 4, parent.top + item.top}, index);
}

void MenuTracker::choose(Level& level, int index) {
  const Menu* m = find_menu(level.menu);
  if (!m || index < 0) return;
  const MenuEntry& e = m->items[index];
  if (e.is_popup()) {
    // The reference's offset in the list is its depth. Choosing in level 1 of three keeps levels 0
    // and 1 and closes the third, so open_nested works on the right one.
    close_from(static_cast<size_t>(&level - levels_.data()) + 1);
    open_nested(index);
    // The popup may have failed to open, so its first item is selected only if it really is the
    // deepest level now.
    if (!levels_.empty() && levels_.back().menu == e.popup) move_in(levels_.back(), 1);
    return;
  }
  // Choosing a disabled item or a separator does nothing, and the menu stays open.
  if (!e.enabled() || e.separator()) return;
  command_ = e.id;
  has_command_ = true;
  done_ = true;
}

// The bar's counterpart of choose(). Items with a popup are ignored, so callers can use it without
// first checking what kind of item they have.
void MenuTracker::choose_bar_command(int index) {
  Window* w = owner_window();
  const Menu* bar = w ? find_menu(w->menu) : nullptr;
  if (!bar || index < 0 || index >= static_cast<int>(bar->items.size())) return;
  const MenuEntry& e = bar->items[index];
  if (e.is_popup() || e.separator() || !e.enabled()) return;
  command_ = e.id;
  has_command_ = done_ = true;
}

// Moves the selection of a level to the next item that is not a separator.
void MenuTracker::move_in(Level& level, int step) {
  const Menu* m = find_menu(level.menu);
  if (!m || m->items.empty()) return;
  const int n = static_cast<int>(m->items.size());
  int i = level.selected;
  // With nothing selected the walk starts just outside the list, so Down lands on item 0 and Up on
  // the last one.
  if (i < 0) i = step > 0 ? -1 : n;
  for (int tries = 0; tries < n; ++tries) {
    // Adding n keeps the remainder from going negative: with 5 items, Up from 0 gives (0 - 1 + 5)
    // % 5 = 4. The count of tries ends the loop in a menu of separators alone. Disabled items are
    // not skipped.
    i = (i + step + n) % n;
    if (!m->items[i].separator()) break;
  }
  select(level, i);
}

// Tests, in this order, the double-click source, the open popups from the deepest up, and then the
// bar. What hits none of them counts as outside the menu.
void MenuTracker::mouse(UINT message) {
  const POINT p = mouse_position();
  const bool down = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ||
                    message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK;
  const bool up = message == WM_LBUTTONUP || message == WM_NCLBUTTONUP;
  if (down && double_command_ && PtInRect(&source_, p) &&
      display::tick_count() - opened_ <= 500) {
    command_ = double_command_;
    has_command_ = done_ = true;
    return;
  }
  if (down) pressed_ = true;
  // The deepest open popup under the mouse.
  for (size_t i = levels_.size(); i-- > 0;) {
    RECT r;
    GetWindowRect(levels_[i].window, &r);
    if (!PtInRect(&r, p)) continue;
    POINT c = p;
    ScreenToClient(levels_[i].window, &c);
    const int at = popup_item_at(levels_[i].menu, c);
    // Work is done just when the item under the mouse changes. Deeper popups close before the new
    // selection, which leaves level i as the deepest, the one open_nested acts on. A separator
    // gives -1 and clears the selection.
    if (at != levels_[i].selected) {
      close_from(i + 1);
      select(levels_[i], at);
      const Menu* m = find_menu(levels_[i].menu);
      if (at >= 0 && m->items[at].is_popup()) open_nested(at);
    }
    if (up && at >= 0) choose(levels_[i], at);
    if (up) pressed_ = false;
    // A point in a popup's window ends here even on its border or a separator, so it is not taken
    // for a press outside.
    return;
  }
  Window* w = owner_window();
  if (bar_ && w) {
    const POINT o = window_origin_on_screen(*w);
    // Bar items are laid out relative to the window, so its screen origin is taken off first.
    const int at = menu_bar_item_at(*w, POINT{p.x - o.x, p.y - o.y});
    if (at >= 0) {
      if (down && at == bar_selected_ && !levels_.empty()) {
        done_ = true;  // a second click on the open item closes the menu
        return;
      }
      // The mouse moves the bar's selection only while the button is held or a popup is already
      // open.
      if (at != bar_selected_ && (pressed_ || !levels_.empty())) open_bar_item(at, true);
      if (up) {
        pressed_ = false;
        choose_bar_command(at);  // a bar item without a popup is a command of its own
      }
      return;
    }
  }
  if (down) done_ = true;  // a press outside the menu cancels it
  if (up) {
    pressed_ = false;
    // A drag out of the menu that lets go elsewhere cancels, unless the menu was only
    // opened (the press was on its title or box).
    if (!levels_.empty() && levels_.back().selected >= 0) done_ = true;
  }
}

void MenuTracker::key(WPARAM vk) {
  Level* deepest = levels_.empty() ? nullptr : &levels_.back();
  switch (vk) {
    case VK_ESCAPE:
      // Escape closes the deepest of several popups. With one left, a lone popup ends the menu,
      // while a bar popup folds back to the bar; a further Escape there ends it.
      if (levels_.size() > 1 || (!bar_ && deepest)) {
        close_from(levels_.size() - 1);
        if (levels_.empty()) done_ = true;
      } else if (deepest) {
        close_from(0);  // back to the bar, its item still selected
      } else {
        done_ = true;
      }
      return;
    case VK_UP:
    case VK_DOWN:
      if (deepest) move_in(*deepest, vk == VK_UP ? -1 : 1);
      else if (bar_ && bar_selected_ >= 0) {
        open_bar_item(bar_selected_, true);
        if (!levels_.empty()) move_in(levels_.back(), 1);
      }
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      // Right on an item with a popup enters that popup. Elsewhere it goes on to the next bar
      // item, even from a nested popup.
      if (vk == VK_RIGHT && deepest && deepest->selected >= 0) {
        const Menu* m = find_menu(deepest->menu);
        if (m && m->items[deepest->selected].is_popup()) {
          choose(*deepest, deepest->selected);
          return;
        }
      }
      if (vk == VK_LEFT && levels_.size() > 1) {
        close_from(levels_.size() - 1);
        return;
      }
      Window* w = owner_window();
      const Menu* bar = w ? find_menu(w->menu) : nullptr;
      // A lone popup has no bar to move along, so the key is ignored.
      if (!bar_ || !bar || bar->items.empty()) return;
      const int n = static_cast<int>(bar->items.size());
      int i = bar_selected_;
      for (int tries = 0; tries < n; ++tries) {
        i = (i + (vk == VK_LEFT ? -1 : 1) + n) % n;
        if (!bar->items[i].separator()) break;
      }
      // Read before open_bar_item closes the popups: moving along the bar drops the next popup
      // only if one was open.
      const bool drop = !levels_.empty();
      open_bar_item(i, drop);
      if (drop && !levels_.empty()) move_in(levels_.back(), 1);
      return;
    }
    case VK_RETURN:
      if (deepest && deepest->selected >= 0) choose(*deepest, deepest->selected);
      else if (!deepest && bar_ && bar_selected_ >= 0) {
        open_bar_item(bar_selected_, true);
        // Nothing opened, so the item may be a command of its own; choose_bar_command checks.
        if (!levels_.empty()) move_in(levels_.back(), 1);
        else choose_bar_command(bar_selected_);
      }
      return;
    default: return;
  }
}

void MenuTracker::character(char c) {
  // Enter and Escape also arrive as characters after TranslateMessage. key() has dealt with them
  // already, so control codes are dropped.
  if (static_cast<unsigned char>(c) < ' ') return;
  char upper[2] = {c, 0};
  AnsiUpper(upper);
  Window* w = owner_window();
  const HMENU menu = !levels_.empty() ? levels_.back().menu : (w ? w->menu : 0);
  const Menu* m = find_menu(menu);
  if (!m) return;
  for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
    if (m->items[i].separator() || menu_mnemonic(m->items[i].text) != upper[0]) continue;
    if (levels_.empty()) {
      open_bar_item(i, true);
      if (!levels_.empty()) move_in(levels_.back(), 1);
      // Does nothing for an item with a popup, so this picks just plain commands on the bar.
      choose_bar_command(i);
    } else {
      select(levels_.back(), i);
      choose(levels_.back(), i);
    }
    return;
  }
  // No item has this mnemonic, so the owner decides. The high word of its answer is the action and
  // the low word the item to execute in the deepest popup; without a usable answer there is a
  // beep.
  const UINT flags = (levels_.empty() ? 0 : MF_POPUP) | (system_ ? MF_SYSMENU : 0);
  const LRESULT answer = SendMessage(owner_, WM_MENUCHAR, static_cast<unsigned char>(c),
                                     MAKELPARAM(flags, menu));
  if (HIWORD(answer) == MNC_EXECUTE && !levels_.empty()) choose(levels_.back(), LOWORD(answer));
  else if (HIWORD(answer) == MNC_CLOSE) done_ = true;
  else MessageBeep(0);
}

// Pumps messages until done_ is set, the owner is gone or WM_QUIT arrives, then closes the menu
// and sends the chosen command. If done_ is already set on entry, the loop is skipped and just the
// closing part runs.
void MenuTracker::run(bool pressed) {
  pressed_ = pressed;
  MenuTracker* outer = g_tracker;
  g_tracker = this;
  const HWND old_capture = SetCapture(owner_);
  CancelOnStall on_stall(done_);
  push_stall_handler(&on_stall);
  MSG msg;
  while (!done_ && IsWindow(owner_)) {
    if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (!wait_for_input(-1)) handle_stall();
      continue;
    }
    if (msg.message == WM_QUIT) {
      // The message has been taken off the queue, so it is posted again for the outer loop to see.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // Mouse messages in these ranges are consumed and not dispatched, so the windows under the
    // mouse do not react while the menu is open.
    if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
        (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCRBUTTONUP)) {
      mouse(msg.message);
      continue;
    }
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        // Produces the WM_CHAR or WM_SYSCHAR from which character() gets its mnemonics.
        TranslateMessage(&msg);
        key(msg.wParam);
        continue;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        // Alt let go after a press of its own, or F10, ends the menu.
        if ((msg.wParam == VK_MENU && (msg.lParam & kAltTappedBit)) || msg.wParam == VK_F10)
          done_ = true;
        continue;
      case WM_CHAR:
      case WM_SYSCHAR: character(static_cast<char>(msg.wParam)); continue;
      // The rest, such as painting and timers, goes to its window, so the popups and other windows
      // keep working.
      default: DispatchMessage(&msg);
    }
  }
  pop_stall_handler(&on_stall);
  close_from(0);
  ReleaseCapture();
  if (old_capture && IsWindow(old_capture)) SetCapture(old_capture);
  // Restored before the command is sent, so its handler may open a menu of its own.
  g_tracker = outer;
  if (Window* w = owner_window(); w && bar_) redraw_menu_bar(*w, -1);
  if (!IsWindow(owner_)) return;
  // Flags of 0xFFFF with no menu tell the owner that the menu has closed, whether or not something
  // was chosen.
  SendMessage(owner_, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
  if (!has_command_) return;
  const POINT p = mouse_position();
  // A system command carries the mouse position; for WM_COMMAND a zero lParam marks a menu as the
  // sender.
  if (system_) SendMessage(owner_, WM_SYSCOMMAND, command_, MAKELPARAM(p.x, p.y));
  else SendMessage(owner_, WM_COMMAND, command_, 0);
}

// Runs the system menu, or a popup of TrackPopupMenu, at a screen position.
void track_lone_popup(HWND owner, HMENU menu, POINT at, bool system, bool pressed,
                      RECT source = {}, UINT double_command = 0) {
  if (g_tracker || !find_menu(menu)) return;
  MenuTracker tracker(owner, false, system);
  tracker.source_ = source;
  tracker.double_command_ = double_command;
  SendMessage(owner, WM_INITMENU, menu, 0);
  tracker.open_popup(menu, at, 0);
  // With no popup open there is nothing to track, so the loop is not entered.
  if (tracker.levels_.empty()) return;
  // Opened by key, the first item is selected. With the button down none is, so letting go where
  // the press was leaves the menu open.
  if (!pressed) tracker.select(tracker.levels_.back(), 0);
  tracker.run(pressed);
}

}  // namespace

void track_menu_bar_with_mouse(Window& w, POINT screen) {
  if (g_tracker || !has_menu_bar(w)) return;
  const HWND h = w.handle;
  const POINT o = window_origin_on_screen(w);
  const int at = menu_bar_item_at(w, POINT{screen.x - o.x, screen.y - o.y});
  if (at < 0) return;
  MenuTracker tracker(h, true, 0);
  SendMessage(h, WM_INITMENU, w.menu, 0);
  // WM_INITMENU may have destroyed the window, so from here on the tracker works from the handle
  // and `w` is not touched.
  tracker.open_bar_item(at, true);
  tracker.run(true);
}

void track_menu_bar_with_key(Window& w, char key) {
  if (g_tracker) return;
  const HWND h = w.handle;
  if (!has_menu_bar(w)) {
    // Without a bar, a key of 0 opens the system menu instead; a letter does nothing.
    if (key == 0 && (w.style & WS_SYSMENU)) show_system_menu(w);
    return;
  }
  const Menu* bar = find_menu(w.menu);
  int first = -1;
  for (int i = 0; bar && i < static_cast<int>(bar->items.size()) && first < 0; ++i)
    if (!bar->items[i].separator()) first = i;
  if (first < 0) return;
  MenuTracker tracker(h, true, 0);
  SendMessage(h, WM_INITMENU, w.menu, 0);
  if (key) {
    // The letter picks its popup at once; without one, the keys find nothing to open.
    char upper[2] = {key, 0};
    AnsiUpper(upper);
    int at = -1;
    for (int i = 0; bar && i < static_cast<int>(bar->items.size()) && at < 0; ++i)
      if (!bar->items[i].separator() && menu_mnemonic(bar->items[i].text) == upper[0]) at = i;
    if (at < 0) {
      MessageBeep(0);
      return;
    }
    tracker.open_bar_item(at, true);
    if (!tracker.levels_.empty()) tracker.select(tracker.levels_.back(), 0);
    else tracker.choose_bar_command(at);
  } else {
    // No letter was given: the first item is highlighted and its popup stays shut until a key
    // opens it.
    tracker.open_bar_item(first, 0);
  }
  tracker.run(false);
}

void show_system_menu(Window& w) {
  if (g_tracker) return;
  const HWND h = w.handle;
  bool made = false;
  const HMENU menu = system_menu_of(w, made);
  if (!menu) return;
  prepare_system_menu(w, menu);
  POINT at;
  RECT source;
  if (w.minimized) {
    // Above the icon: the popup's height is taken off so that its bottom edge meets the icon's
    // top.
    at = POINT{w.icon_at.x, w.icon_at.y - popup_size(menu).cy};
    source = icon_rect(w);
  } else {
    RECT wr;
    GetWindowRect(h, &wr);
    const RECT c = client_for(w.style, w.ex_style, w.width(), w.height(), 0);
    at = POINT{wr.left + c.left, wr.top + c.top};
    // From the window's corner down to the top of the client area, and one SM_CXSIZE past the left
    // frame. A second press in here closes the window.
    source = RECT{wr.left, wr.top, wr.left + c.left + GetSystemMetrics(SM_CXSIZE), at.y};
  }
  // The high bit tells that the button is down now.
  const bool pressed = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
  // Opened by key, the menu gets an empty rectangle, which contains no point, so a quick first
  // click is not taken for a double click.
  track_lone_popup(h, menu, at, true, pressed, pressed ? source : RECT{},
                   w.minimized ? SC_RESTORE : SC_CLOSE);
  if (made) DestroyMenu(menu);
}

}  // namespace kordin::user

using namespace kordin::user;

// Returns TRUE once the tracking has been tried, even if the user cancelled. The choice reaches
// the owner as WM_COMMAND before this returns.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!find_menu(menu) || !IsWindow(owner) || g_tracker) return FALSE;
  const SIZE size = popup_size(menu);
  // `x` is the right edge or the centre by flag: at 500 with a width of 120 the popup starts at
  // 380 or 440.
  if (flags & TPM_RIGHTALIGN) x -= size.cx;
  else if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
  const int button = (flags & TPM_RIGHTBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  track_lone_popup(owner, menu, POINT{x, y}, false, (GetAsyncKeyState(button) & 0x8000) != 0);
  return TRUE;
}
