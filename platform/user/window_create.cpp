// CreateWindow and DestroyWindow.
#include <algorithm>

#include "kordin_win_kernel.h"
#include "kordin_win_menus.h"
#include "platform/display/display.h"
#include "platform/user/menus.h"
#include "platform/user/paint.h"
#include "platform/user/window_class.h"
#include "platform/user/window_lifetime.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

int cascade = 0;  // where the next default-placed top-level window goes

// Places a top-level window whose caller asked for the default position or size.
void default_place(int& x, int& y, int& cx, int& cy) {
  const int sw = display::current().width(), sh = display::current().height();
  if (x == CW_USEDEFAULT) {
    // The offset runs 24, 48 and so on to 192, then starts over, so the ninth window lands where
    // the first did. A default x replaces y too.
    x = 24 + (cascade % 8) * 24;
    y = 24 + (cascade % 8) * 24;
    ++cascade;
  }
  if (cx == CW_USEDEFAULT) {
    // A default width sets both sizes: a 1024 by 768 screen gives 768 by 576.
    cx = sw * 3 / 4;
    cy = sh * 3 / 4;
  }
}

void unlink(Window& w) {
  if (w.parent) {
    if (Window* p = find_window(w.parent)) {
      auto& c = p->children;
      c.erase(std::remove(c.begin(), c.end(), w.handle), c.end());
    }
  } else {
    auto& list = top_levels();
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
  }
}

// The parent hears WM_DESTROY before its children. The list is copied because a handler may change
// it, and each child is marked so that its own DestroyWindow call returns FALSE.
void send_destroy(HWND h) {
  SendMessage(h, WM_DESTROY, 0, 0);
  Window* w = find_window(h);
  if (!w) return;
  const std::vector<HWND> children = w->children;
  for (HWND c : children)
    if (Window* cw = find_window(c)) {
      cw->destroying = true;
      send_destroy(c);
    }
}

// Works from the leaves up, so a child's record is removed while its parent's still exists for
// unlink to edit.
void send_nc_destroy(HWND h) {
  Window* w = find_window(h);
  if (!w) return;
  const std::vector<HWND> children = w->children;
  for (HWND c : children) send_nc_destroy(c);
  SendMessage(h, WM_NCDESTROY, 0, 0);
  // Looked up again, as the handler may have removed the window.
  w = find_window(h);
  if (!w) return;
  // Whatever keeps this handle lets go first; remove_window comes last because the calls before it
  // still use the record.
  focus_forget(h);
  timers_forget(h);
  queue_forget(h);
  caret_forget(h);
  menus_forget(*w);
  free_surface(*w);
  unlink(*w);
  remove_window(h);
}

}  // namespace
}  // namespace kordin::user

using namespace kordin::user;

HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  return CreateWindowEx(0, class_name, title, style, x, y, width, height, parent, menu,
                        instance, param);
}

HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param) {
  ensure_built_in_classes();
  WindowClass* cls = IS_INTRESOURCE(class_name)
                         ? find_class_atom(static_cast<ATOM>(reinterpret_cast<uintptr_t>(class_name)))
                         : find_class(text_of(class_name));
  if (!cls) return 0;
  Window* parent_window = find_window(parent);
  const bool is_child = (style & WS_CHILD) != 0;
  // A child cannot exist without a living parent.
  if (is_child && !parent_window) return 0;

  auto record = std::make_unique<Window>();
  Window& w = *record;
  w.cls = cls;
  w.proc = cls->proc;
  w.ex_style = ex_style;
  // An overlapped window always has a caption; WS_VISIBLE, WS_MINIMIZE and WS_MAXIMIZE are
  // applied after WM_CREATE.
  if (!is_child && !(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  // Only the stored style loses these bits; the local `style` keeps them for CREATESTRUCT and for
  // the ShowWindow choice at the end.
  w.style = style & ~static_cast<DWORD>(WS_VISIBLE | (is_child ? 0 : WS_MINIMIZE | WS_MAXIMIZE));
  w.task = GetCurrentTask();
  w.instance = instance;
  w.extra.assign(cls->window_extra, 0);
  w.text = title && !IS_INTRESOURCE(title) ? title : "";
  if (is_child) {
    w.parent = parent;
    // For a child the menu argument carries its control id.
    w.id = menu;
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  } else {
    // An owner is always a top-level window, so a child passed as parent is replaced by the one it
    // sits in.
    w.owner = parent ? top_level_of(parent) : 0;
    // Without a menu of its own a window gets its class menu.
    if (!menu && !cls->menu_name.empty()) menu = LoadMenu(instance, cls->menu_name.c_str());
    w.menu = menu;
    default_place(x, y, width, height);
  }
  w.rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  const HWND handle = add_window(std::move(record));
  if (!handle) return 0;
  // A new child goes to the end of its parent's list, a new top-level window to the front of its
  // own.
  if (is_child) parent_window->children.push_back(handle);
  else top_levels().insert(top_levels().begin(), handle);

  CREATESTRUCT cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = title;
  cs.lpszClass = class_name;
  cs.dwExStyle = ex_style;
  const LPARAM create = reinterpret_cast<LPARAM>(&cs);
  // A zero answer cancels the creation. The window is already in the table, so it goes through
  // DestroyWindow and still gets WM_DESTROY and WM_NCDESTROY.
  if (!SendMessage(handle, WM_NCCREATE, 0, create)) {
    DestroyWindow(handle);
    return 0;
  }
  // Any message may destroy the window, so the record is fetched again after each one instead of
  // keeping the old pointer.
  if (Window* made = find_window(handle)) {
    // Goes in as the whole window with its corner at 0,0 and comes back as the client area in
    // window coordinates.
    RECT r{0, 0, made->width(), made->height()};
    SendMessage(handle, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&r));
    if ((made = find_window(handle))) {
      made->client = r;
      if (!made->parent) make_surface(*made);
    }
  }
  if (SendMessage(handle, WM_CREATE, 0, create) == -1) {
    DestroyWindow(handle);
    return 0;
  }
  Window* made = find_window(handle);
  if (!made) return 0;
  SendMessage(handle, WM_SIZE, SIZE_RESTORED,
              MAKELPARAM(made->client.right - made->client.left,
                         made->client.bottom - made->client.top));
  // The position sent is that of the client area: a window at 50 whose client area starts at 4
  // reports 54.
  if ((made = find_window(handle)))
    SendMessage(handle, WM_MOVE, 0,
                MAKELPARAM(made->rect.left + made->client.left, made->rect.top + made->client.top));
  // Shown last, once WM_CREATE has succeeded and the sizes are known. WS_MINIMIZE wins over
  // WS_MAXIMIZE.
  if (style & WS_VISIBLE)
    ShowWindow(handle, is_child               ? SW_SHOW
                       : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                       : (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                               : SW_SHOW);
  return IsWindow(handle) ? handle : 0;
}

// The `destroying` mark makes a repeated call return FALSE, so a handler that destroys its own
// window again does not start a second teardown.
BOOL DestroyWindow(HWND window) {
  Window* w = find_window(window);
  if (!w || w->destroying) return FALSE;
  w->destroying = true;
  // Windows this one owns go first.
  if (!w->parent) {
    // A copy, because each nested DestroyWindow takes entries out of the real list.
    const std::vector<HWND> list = top_levels();
    for (HWND h : list)
      if (Window* o = find_window(h); o && o->owner == window) DestroyWindow(h);
  }
  // Looked up again after the owned windows' handlers ran; a visible window is hidden before it
  // hears WM_DESTROY.
  if ((w = find_window(window)) && w->visible())
    SetWindowPos(window, 0, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  // Two passes: WM_DESTROY goes down the tree first, while parents can still reach their children,
  // and then the records are removed.
  send_destroy(window);
  send_nc_destroy(window);
  return TRUE;
}

BOOL IsWindow(HWND window) { return find_window(window) ? TRUE : FALSE; }
