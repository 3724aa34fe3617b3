// The window tree: parents, owners, siblings and look-ups.
#include <strings.h>

#include <algorithm>

#include "kordin_win_windows.h"
#include "platform/user/window_class.h"
#include "platform/user/window_table.h"

using namespace kordin::user;

namespace {
constexpr HWND kDesktopWindow = 0x0010;
}

HWND GetDesktopWindow(void) { return kDesktopWindow; }

// A real parent wins over an owner, so an owned top-level window answers with its owner. An
// unknown handle, or a window with neither, gives 0.
HWND GetParent(HWND window) {
  Window* w = find_window(window);
  if (!w) return 0;
  return w->parent ? w->parent : w->owner;
}

// Moves a child window under another parent and returns the old one. All checks come before the
// first change, so a refused call (an unknown window or parent, or a window that is no child)
// leaves both lists as they were.
HWND SetParent(HWND window, HWND parent) {
  Window* w = find_window(window);
  Window* p = find_window(parent);
  if (!w || !w->child() || !p) return 0;
  const HWND old = w->parent;
  // Leaving the old list comes before joining the new one: with the same parent given twice, the
  // window moves to the front and is not listed twice.
  if (Window* op = find_window(old)) {
    auto& c = op->children;
    c.erase(std::remove(c.begin(), c.end(), window), c.end());
    InvalidateRect(old, nullptr, TRUE);
  }
  w->parent = parent;
  // The front of the list is what GW_CHILD returns, so the moved window becomes the first of its
  // new siblings.
  p->children.insert(p->children.begin(), window);
  if (w->visible()) InvalidateRect(window, nullptr, TRUE);
  return old;
}

HWND GetWindow(HWND window, UINT relation) {
  Window* w = find_window(window);
  if (!w) return 0;
  if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  // A window without a parent has the top-level windows as its siblings. With siblings A, B, C,
  // asking from B gives C as next and A as previous; next from C and previous from A give 0.
  const std::vector<HWND>* siblings = &top_levels();
  if (w->parent) siblings = &find_window(w->parent)->children;
  if (siblings->empty()) return 0;
  auto it = std::find(siblings->begin(), siblings->end(), window);
  switch (relation) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT: return it + 1 < siblings->end() ? *(it + 1) : 0;
    case GW_HWNDPREV: return it > siblings->begin() ? *(it - 1) : 0;
    default: return 0;
  }
}

BOOL IsChild(HWND parent, HWND window) {
  // Climbs parent links only, so grandchildren count, owned windows do not, and a window is not
  // its own child.
  for (Window* w = find_window(window); w && w->parent; w = find_window(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

BOOL IsWindowVisible(HWND window) { return shown(window) ? TRUE : FALSE; }

BOOL IsWindowEnabled(HWND window) {
  Window* w = find_window(window);
  return w && w->enabled() ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
  Window* w = find_window(window);
  return w && w->minimized ? TRUE : FALSE;
}

// Returns the first match in top-level order. A null argument matches every window; the class is
// compared without regard to case, the title exactly.
HWND FindWindow(LPCSTR class_name, LPCSTR title) {
  for (HWND h : top_levels()) {
    Window* w = find_window(h);
    if (class_name && strcasecmp(w->cls->name.c_str(), text_of(class_name).c_str()) != 0)
      continue;
    if (title && w->text != title) continue;
    return h;
  }
  return 0;
}

HTASK GetWindowTask(HWND window) {
  Window* w = find_window(window);
  return w ? w->task : 0;
}
