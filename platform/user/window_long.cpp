// The window's long and word slots, properties and text.
#include <algorithm>
#include <cstring>

#include "kordin_win_windows.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/window_class.h"
#include "platform/user/window_table.h"

using namespace kordin::user;

namespace {

// Gives access to the values a window record holds by index or by name. Indexes with a meaning of
// their own go to record fields; the others go to the extra bytes, and for the long calls a
// dialog's slots are tried first. The setters read the old value through the matching getter, so
// both sides must route an index alike. Text is not touched here but passed on as messages, which
// leaves it to the window procedure.
LONG_PTR read_extra(const Window& w, int index, int bytes) {
  // The whole slot must fit: with 4 extra bytes, a 4-byte read at index 2 would end at 6 and gives
  // 0 instead.
  if (index < 0 || index + bytes > static_cast<int>(w.extra.size())) return 0;
  uint64_t v = 0;
  std::memcpy(&v, w.extra.data() + index, bytes);  // little-endian, like the original layout
  // Words are zero-extended and longs sign-extended: bytes FF FF read as 65535, FF FF FF FF as -1.
  if (bytes == 2) return static_cast<LONG_PTR>(static_cast<uint16_t>(v));
  if (bytes == 4) return static_cast<LONG_PTR>(static_cast<int32_t>(v));
  return static_cast<LONG_PTR>(v);
}

void write_extra(Window& w, int index, int bytes, LONG_PTR value) {
  // A write that does not fit entirely is dropped, leaving the bytes as they were.
  if (index < 0 || index + bytes > static_cast<int>(w.extra.size())) return;
  const uint64_t v = static_cast<uint64_t>(value);
  std::memcpy(w.extra.data() + index, &v, bytes);
}

int slot_bytes(const Window&) { return 4; }

}  // namespace

LONG_PTR GetWindowLong(HWND window, int index) {
  Window* w = find_window(window);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    // The cast through LONG keeps the sign, so a style with WS_POPUP set comes back negative.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->ex_style);
    case GWL_USERDATA: return w->user_data;
    default: {
      // A dialog keeps its slots (DWL_MSGRESULT, DWL_DLGPROC, DWL_USER) pointer-wide.
      LONG_PTR v = 0;
      if (dialog_slot(window, index, &v, false)) return v;
      return read_extra(*w, index, slot_bytes(*w));
    }
  }
}

LONG_PTR SetWindowLong(HWND window, int index, LONG_PTR value) {
  Window* w = find_window(window);
  if (!w) return 0;
  const LONG_PTR old = GetWindowLong(window, index);
  switch (index) {
    case GWL_WNDPROC:
      // A null procedure would leave the window deaf; keep the old one.
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    // Just the bits change: no message is sent and nothing is measured or repainted.
    case GWL_STYLE: w->style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: w->ex_style = static_cast<DWORD>(value); break;
    case GWL_USERDATA: w->user_data = value; break;
    default: {
      LONG_PTR v = value;
      // The last argument selects writing. The extra bytes are used when the dialog does not claim
      // the index.
      if (!dialog_slot(window, index, &v, true)) write_extra(*w, index, slot_bytes(*w), value);
      break;
    }
  }
  return old;
}

WORD GetWindowWord(HWND window, int index) {
  Window* w = find_window(window);
  if (!w) return 0;
  switch (index) {
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return w->parent ? w->parent : w->owner;
    case GWW_ID: return w->id;
    default: return static_cast<WORD>(read_extra(*w, index, 2));
  }
}

WORD SetWindowWord(HWND window, int index, WORD value) {
  Window* w = find_window(window);
  if (!w) return 0;
  const WORD old = GetWindowWord(window, index);
  switch (index) {
    case GWW_HINSTANCE: w->instance = value; break;
    case GWW_ID: w->id = value; break;
    // A child's parent is left alone, because the parent's list of children would no longer agree
    // with it.
    case GWW_HWNDPARENT: if (!w->parent) w->owner = value; break;
    default: write_extra(*w, index, 2, value); break;
  }
  return old;
}

BOOL SetProp(HWND window, LPCSTR name, HANDLE value) {
  Window* w = find_window(window);
  if (!w || !name) return FALSE;
  // An existing property of the same name is overwritten.
  w->props[text_of(name)] = value;
  return TRUE;
}

HANDLE GetProp(HWND window, LPCSTR name) {
  Window* w = find_window(window);
  if (!w || !name) return 0;
  // Uses find because indexing the map would add an empty property for an unknown name.
  auto it = w->props.find(text_of(name));
  return it == w->props.end() ? 0 : it->second;
}

HANDLE RemoveProp(HWND window, LPCSTR name) {
  Window* w = find_window(window);
  if (!w || !name) return 0;
  auto it = w->props.find(text_of(name));
  if (it == w->props.end()) return 0;
  // Copied out first, since erasing the entry invalidates the iterator.
  const HANDLE v = it->second;
  w->props.erase(it);
  return v;
}

void SetWindowText(HWND window, LPCSTR text) {
  SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowText(HWND window, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Terminated beforehand, so the caller has an empty string even if the procedure writes nothing.
  buffer[0] = '\0';
  return static_cast<int>(
      SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) {
  return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}
