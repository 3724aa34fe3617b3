// The caret: one for the desktop, owned by a window, drawn over the composed frame so that
// showing and hiding it never disturbs what the window painted. It blinks on a screen and
// stays lit on the headless display, so snapshots are stable.
#include "kordin_win_windows.h"
#include "platform/display/display.h"
#include "platform/gdi/surfaces.h"
#include "platform/user/paint.h"
#include "platform/user/window_lifetime.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

struct Caret {
  HWND owner = 0;
  int width = 0, height = 0;
  POINT pos{0, 0};
  int hidden = 1;  // ShowCaret and HideCaret count; shown at 0
  UINT blink = 530;
} g_caret;

}  // namespace

void caret_forget(HWND window) {
  if (g_caret.owner == window) g_caret = Caret{};
}

void draw_caret_overlay(cairo_surface_t* frame) {
  Window* w = find_window(g_caret.owner);
  if (!w || g_caret.hidden > 0 || !shown(w->handle)) return;
  if (!display::current().headless() && (display::tick_count() / g_caret.blink) % 2) return;
  const RECT c = client_on_screen(*w);
  const int left = c.left + g_caret.pos.x, top = c.top + g_caret.pos.y;
  gdi::invert_rect(frame, c, RECT{left, top, left + g_caret.width, top + g_caret.height});
}

}  // namespace kordin::user

using namespace kordin::user;

void CreateCaret(HWND window, HBITMAP, int width, int height) {
  if (!IsWindow(window)) return;
  g_caret = Caret{};
  g_caret.owner = window;
  g_caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  g_caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
}

void DestroyCaret(void) { g_caret = Caret{}; }

void ShowCaret(HWND window) {
  if (g_caret.owner && (!window || window == g_caret.owner) && g_caret.hidden > 0)
    --g_caret.hidden;
}

void HideCaret(HWND window) {
  if (g_caret.owner && (!window || window == g_caret.owner)) ++g_caret.hidden;
}

void SetCaretPos(int x, int y) { g_caret.pos = POINT{x, y}; }

void GetCaretPos(POINT* point) {
  if (point) *point = g_caret.pos;
}

void SetCaretBlinkTime(UINT milliseconds) { g_caret.blink = milliseconds ? milliseconds : 530; }

UINT GetCaretBlinkTime(void) { return g_caret.blink; }
