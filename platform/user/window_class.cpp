// Window classes: RegisterClass and the class queries.
#include <strings.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/user/window_class.h"
#include "kordin_win_windows.h"
#include "platform/user/control_support.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

constexpr ATOM kFirstAtom = 0xC000;  // registered class atoms begin here

// Each class has its own allocation, so the pointers that windows hold in `cls` stay valid when
// the vector grows or another class is erased.
std::vector<std::unique_ptr<WindowClass>>& classes() {
  static auto* list = new std::vector<std::unique_ptr<WindowClass>>;
  return *list;
}

// Counts up with each registration; UnregisterClass does not give an atom back.
ATOM next_atom = kFirstAtom;

}  // namespace

// Names compare without regard to case, so "Edit" and "EDIT" are one class.
WindowClass* find_class(const std::string& name) {
  for (auto& c : classes())
    if (strcasecmp(c->name.c_str(), name.c_str()) == 0) return c.get();
  return nullptr;
}

WindowClass* find_class_atom(ATOM atom) {
  for (auto& c : classes())
    if (c->atom == atom) return c.get();
  return nullptr;
}

// Returns 0 when the name or procedure is absent, the name is empty, or a class of that name
// exists. `built_in` protects the class from UnregisterClass.
ATOM register_class(const WNDCLASS& wc, bool built_in) {
  if (!wc.lpszClassName || !wc.lpfnWndProc) return 0;
  // A numeric name is stored in the form text_of gives, so 5 becomes "#5" and later lookups match.
  const std::string name = IS_INTRESOURCE(wc.lpszClassName)
                               ? "#" + std::to_string(reinterpret_cast<uintptr_t>(wc.lpszClassName))
                               : std::string(wc.lpszClassName);
  if (name.empty() || find_class(name)) return 0;
  auto c = std::make_unique<WindowClass>();
  c->atom = next_atom++;
  c->name = name;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  // A negative extra size counts as none.
  c->window_extra = wc.cbWndExtra > 0 ? wc.cbWndExtra : 0;
  c->class_extra.assign(wc.cbClsExtra > 0 ? wc.cbClsExtra : 0, 0);
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) c->menu_name = wc.lpszMenuName;
  c->built_in = built_in;
  // Read before the move below, which leaves `c` null.
  const ATOM atom = c->atom;
  classes().push_back(std::move(c));
  return atom;
}

std::string text_of(LPCSTR text) {
  if (!text) return {};
  if (IS_INTRESOURCE(text)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(text));
  return text;
}

}  // namespace kordin::user

using namespace kordin::user;

// ensure_built_in_classes runs first, so a name it has registered is refused here as a duplicate.
ATOM RegisterClass(const WNDCLASS* wc) {
  ensure_built_in_classes();
  return wc ? register_class(*wc, false) : 0;
}

// Returns FALSE for a name not found, a built-in class, or a class that still has a window.
BOOL UnregisterClass(LPCSTR class_name, HINSTANCE) {
  auto& list = classes();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (strcasecmp((*it)->name.c_str(), text_of(class_name).c_str()) != 0 || (*it)->built_in)
      continue;
    // Windows point straight at the class record, and erasing it frees it, so one remaining window
    // of the class must stop the removal.
    for (HWND h : all_windows())
      if (find_window(h)->cls == it->get()) return FALSE;  // still in use
    list.erase(it);
    return TRUE;
  }
  return FALSE;
}

// The menu and class names handed back point into the class record, so they last only until the
// class is unregistered.
BOOL GetClassInfo(HINSTANCE, LPCSTR class_name, WNDCLASS* wc) {
  ensure_built_in_classes();
  WindowClass* c = find_class(text_of(class_name));
  if (!c || !wc) return FALSE;
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = static_cast<int>(c->class_extra.size());
  wc->cbWndExtra = c->window_extra;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  wc->lpszMenuName = c->menu_name.empty() ? nullptr : c->menu_name.c_str();
  wc->lpszClassName = c->name.c_str();
  return TRUE;
}

// Copies what fits and always ends it with a null: "Button" into a buffer of 4 gives "But" and
// returns 3.
int GetClassName(HWND window, LPSTR buffer, int size) {
  Window* w = find_window(window);
  if (!w || !buffer || size <= 0) return 0;
  const std::string& name = w->cls->name;
  const int n = std::min(static_cast<int>(name.size()), size - 1);
  name.copy(buffer, n);
  buffer[n] = '\0';
  return n;
}

WORD GetClassWord(HWND window, int index) {
  Window* w = find_window(window);
  if (!w) return 0;
  switch (index) {
    case GCW_HBRBACKGROUND: return w->cls->background;
    case GCW_HCURSOR: return w->cls->cursor;
    case GCW_HICON: return w->cls->icon;
    case GCW_STYLE: return w->cls->style;
    default: break;
  }
  // Two extra bytes are joined low byte first: 0x34 then 0x12 gives 0x1234. Both must lie inside
  // the extra area, so with 4 bytes the last valid index is 2.
  if (index >= 0 && index + 2 <= static_cast<int>(w->cls->class_extra.size()))
    return static_cast<WORD>(w->cls->class_extra[index] | (w->cls->class_extra[index + 1] << 8));
  return 0;
}

// The procedure is a full pointer and cannot pass through a WORD; the other indexes give 16 bits.
LONG_PTR GetClassLong(HWND window, int index) {
  Window* w = find_window(window);
  if (!w) return 0;
  if (index == GCL_WNDPROC) return reinterpret_cast<LONG_PTR>(w->cls->proc);
  return GetClassWord(window, index);
}
