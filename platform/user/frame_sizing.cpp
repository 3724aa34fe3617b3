// Moving and sizing a top-level window: the sizing edges and corners of a thick frame, and
// the loop of SC_MOVE and SC_SIZE. While it runs an outline shows where the window will go;
// the window moves once, when the move or size is accepted (the button let go, Enter),
// and stays where it was after Escape. From the system menu (the keyboard) the arrows move
// the outline eight pixels at a time; for a size the first arrow on an axis picks the edge.
// The size is kept within the window's WM_GETMINMAXINFO tracking sizes.
#include <algorithm>

#include "kordin_win_windows.h"
#include "platform/display/display.h"
#include "platform/gdi/surfaces.h"
#include "platform/user/frame_sizing.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/nonclient.h"
#include "platform/user/tracking_loop.h"
#include "platform/user/window_states.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

constexpr int kKeyStep = 8;

struct Outline {
  bool shown = false;
  RECT rect{};
  int thickness = 0;
} g_outline;

int frame_thickness(const Window& w) {
  return client_for(w.style, w.ex_style, 1000, 1000, 0).left;
}

struct Edges {
  bool left = false, right = false, top = false, bottom = false;
};

Edges edges_of(int wmsz) {
  Edges e;
  e.left = wmsz == WMSZ_LEFT || wmsz == WMSZ_TOPLEFT || wmsz == WMSZ_BOTTOMLEFT;
  e.right = wmsz == WMSZ_RIGHT || wmsz == WMSZ_TOPRIGHT || wmsz == WMSZ_BOTTOMRIGHT;
  e.top = wmsz == WMSZ_TOP || wmsz == WMSZ_TOPLEFT || wmsz == WMSZ_TOPRIGHT;
  e.bottom = wmsz == WMSZ_BOTTOM || wmsz == WMSZ_BOTTOMLEFT || wmsz == WMSZ_BOTTOMRIGHT;
  return e;
}

// The rectangle `start` with its moving edges pushed by (dx, dy), within the tracking sizes.
RECT pushed(RECT start, bool move, const Edges& e, int dx, int dy, const MINMAXINFO& mm) {
  if (move) {
    OffsetRect(&start, dx, dy);
    return start;
  }
  RECT r = start;
  const int min_w = mm.ptMinTrackSize.x, max_w = std::max(mm.ptMaxTrackSize.x, min_w);
  const int min_h = mm.ptMinTrackSize.y, max_h = std::max(mm.ptMaxTrackSize.y, min_h);
  if (e.left) r.left = std::clamp(start.left + dx, start.right - max_w, start.right - min_w);
  if (e.right) r.right = std::clamp(start.right + dx, start.left + min_w, start.left + max_w);
  if (e.top) r.top = std::clamp(start.top + dy, start.bottom - max_h, start.bottom - min_h);
  if (e.bottom) r.bottom = std::clamp(start.bottom + dy, start.top + min_h, start.top + max_h);
  return r;
}

}  // namespace

int sizing_hit(const Window& w, POINT p) {
  if (!(w.style & WS_THICKFRAME) || w.minimized || (w.style & WS_MAXIMIZE) || w.parent) return 0;
  const int f = frame_thickness(w), width = w.width(), height = w.height();
  const bool left = p.x < f, right = p.x >= width - f, top = p.y < f, bottom = p.y >= height - f;
  if (!left && !right && !top && !bottom) return 0;
  // The corners reach along each edge as far as a caption is high.
  const int corner = GetSystemMetrics(SM_CYCAPTION) + f;
  const bool near_left = p.x < corner, near_right = p.x >= width - corner;
  const bool near_top = p.y < corner, near_bottom = p.y >= height - corner;
  if ((top && near_left) || (left && near_top)) return HTTOPLEFT;
  if ((top && near_right) || (right && near_top)) return HTTOPRIGHT;
  if ((bottom && near_left) || (left && near_bottom)) return HTBOTTOMLEFT;
  if ((bottom && near_right) || (right && near_bottom)) return HTBOTTOMRIGHT;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  return top ? HTTOP : HTBOTTOM;
}

void draw_tracking_outline(cairo_surface_t* frame) {
  if (!g_outline.shown) return;
  const RECT& r = g_outline.rect;
  const int t = g_outline.thickness;
  gdi::invert_outline(frame, r, t);
}

void track_move_size(Window& w, WPARAM command, POINT screen) {
  const bool move = (command & 0xFFF0) == SC_MOVE;
  const bool keyboard = (command & 0x000F) == 0;
  if (w.minimized || (w.style & WS_MAXIMIZE)) return;
  if (!move && !(w.style & WS_THICKFRAME)) return;
  const HWND h = w.handle;
  const MINMAXINFO mm = min_max_info(w);
  Window* now = find_window(h);
  if (!now || g_outline.shown) return;
  const RECT start = now->rect;
  Edges edges = move ? Edges{} : edges_of(static_cast<int>(command & 0x000F));
  POINT anchor = screen;
  if (keyboard) {
    // The pointer goes to the middle of the caption (a move) or of the window (a size).
    anchor = POINT{(start.left + start.right) / 2,
                   move ? start.top + GetSystemMetrics(SM_CYCAPTION) / 2
                        : (start.top + start.bottom) / 2};
    SetCursorPos(anchor.x, anchor.y);
  }
  POINT cursor = anchor;
  g_outline = Outline{true, start, std::max(frame_thickness(*now), 3)};
  const HWND old_capture = SetCapture(h);
  bool accept = true;
  auto follow = [&](POINT to) {
    cursor = to;
    g_outline.rect = pushed(start, move, edges, cursor.x - anchor.x, cursor.y - anchor.y, mm);
  };
  track_input(h, [&](const MSG& msg) {
    switch (msg.message) {
      case WM_MOUSEMOVE: follow(mouse_position()); return false;
      case WM_LBUTTONUP:
        if (!keyboard) follow(mouse_position());
        return true;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: {
        const WPARAM vk = msg.wParam;
        if (vk == VK_RETURN) return true;
        if (vk == VK_ESCAPE) return !(accept = false);
        if (vk < VK_LEFT || vk > VK_DOWN) return false;
        const bool across = vk == VK_LEFT || vk == VK_RIGHT;
        // Sizing from the keyboard: the first arrow on an axis picks that edge.
        if (!move && across && !edges.left && !edges.right) {
          (vk == VK_LEFT ? edges.left : edges.right) = true;
          return false;
        }
        if (!move && !across && !edges.top && !edges.bottom) {
          (vk == VK_UP ? edges.top : edges.bottom) = true;
          return false;
        }
        const int step = vk == VK_LEFT || vk == VK_UP ? -kKeyStep : kKeyStep;
        follow(across ? POINT{cursor.x + step, cursor.y} : POINT{cursor.x, cursor.y + step});
        SetCursorPos(cursor.x, cursor.y);
        return false;
      }
      default: return false;
    }
  });
  const RECT to = g_outline.rect;
  g_outline = Outline{};
  if (GetCapture() == h) ReleaseCapture();
  if (old_capture && IsWindow(old_capture)) SetCapture(old_capture);
  if (accept && IsWindow(h) && !EqualRect(&to, &start))
    SetWindowPos(h, 0, to.left, to.top, to.right - to.left, to.bottom - to.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  display::refresh();
}

}  // namespace kordin::user
