// The window manager's records: classes, windows and the window tree.
//
// A window record lives in the window table under its 16-bit handle from CreateWindow to
// the end of DestroyWindow. Positions: `rect` is the window rectangle in the parent's client
// coordinates (screen coordinates for a top-level window); `client` is the client rectangle
// in window coordinates (0,0 is the window's top-left corner). Every top-level window draws
// into its own image, which the compositor puts on the desktop in z-order.
//
// Window records are used under the cooperative model: one call at a time runs inside the
// library (the engine lock), and a window's procedure runs on whichever thread sends to it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kordin_win_windows.h"
#include "platform/gdi/draw_log.h"
#include "platform/user/scroll_bar_parts.h"

typedef struct _cairo_surface cairo_surface_t;

namespace kordin::user {

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int window_extra = 0;
  HINSTANCE instance = 0;
  HICON icon = 0;
  HCURSOR cursor = 0;
  HBRUSH background = 0;  // a brush, or a system colour index + 1
  std::string menu_name;
  std::vector<uint8_t> class_extra;
  bool built_in = false;
};

struct Window {
  HWND handle = 0;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0, ex_style = 0;
  HWND parent = 0;              // 0 for a top-level window
  HWND owner = 0;               // top-level windows only
  std::vector<HWND> children;   // z-order, top first
  RECT rect{};                  // in the parent's client coordinates
  RECT client{};                // in window coordinates
  std::string text;             // ANSI
  WORD id = 0;                  // a child's control id
  HMENU menu = 0;
  HINSTANCE instance = 0;
  HTASK task = 0;
  std::vector<uint8_t> extra;
  LONG_PTR user_data = 0;
  std::map<std::string, HANDLE> props;

  // painting
  RECT update{};                // client coordinates; empty when nothing to paint
  bool erase = false;
  bool frame_dirty = false;     // the non-client area must be drawn
  bool painting = false;
  bool redraw = true;           // WM_SETREDRAW
  gdi::DrawLog log;

  // top-level state
  cairo_surface_t* surface = nullptr;  // the window's image (top-level windows only)
  bool minimized = false;
  RECT restored{};              // the normal rectangle while maximised
  POINT icon_at{};              // the icon's place on the desktop while minimised
  HMENU system_menu = 0;        // the window's own system menu (GetSystemMenu), 0: standard
  ScrollBarState scroll[3];     // SB_HORZ, SB_VERT; SB_CTL for a scroll bar control
  bool active_caption = false;

  bool destroying = false;

  bool visible() const { return (style & WS_VISIBLE) != 0; }
  bool enabled() const { return (style & WS_DISABLED) == 0; }
  bool child() const { return (style & WS_CHILD) != 0; }
  int width() const { return rect.right - rect.left; }
  int height() const { return rect.bottom - rect.top; }
};

// The record of a handle, or null when it names no live window.
Window* find_window(HWND handle);
// Issues a handle for a new record; 0 when the table is full.
HWND add_window(std::unique_ptr<Window> window);
// Removes the record (the handle then names no window).
void remove_window(HWND handle);
// Every live window handle (order of handles).
std::vector<HWND> all_windows();

// Top-level windows in z-order, top first.
std::vector<HWND>& top_levels();
// Puts a top-level window first in the z-order, and the windows it owns above it.
void raise_top_level(HWND handle);

// The top-level window that contains `handle` (itself for a top-level window).
HWND top_level_of(HWND handle);
// True when the window and all its ancestors are visible.
bool shown(HWND handle);

// Classes: the registered class of a name (without regard to case), or null.
WindowClass* find_class(const std::string& name);
// Registers the built-in classes once: the dialog and menu classes, then the controls.
void ensure_built_in_classes();

// Window position of a window's top-left corner in screen coordinates.
POINT window_origin_on_screen(const Window& w);
// The client rectangle in screen coordinates.
RECT client_on_screen(const Window& w);
// The offset of a window's top-left corner inside its top-level window's image.
POINT offset_in_top_level(const Window& w);

}  // namespace kordin::user
