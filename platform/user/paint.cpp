// Painting: update regions, WM_PAINT, device contexts of windows, window images and the
// composed desktop.
//
// Each window keeps one update rectangle (the union of what was invalidated); the task's
// message loop synthesises one WM_PAINT for it when nothing else is queued, so several
// invalidations make one paint. A window's contexts draw into its top-level window's image,
// clipped to the window, its ancestors' client areas and away from its visible children.
#include "kordin_win_gdi.h"
#include "kordin_win_windows.h"
#include "platform/display/display.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/surfaces.h"
#include "platform/user/control_support.h"
#include "platform/user/desktop_icons.h"
#include "platform/user/frame_sizing.h"
#include "platform/user/paint.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

// The client area in its own coordinates, starting at 0, 0; `client` itself is in window
// coordinates.
RECT client_full(const Window& w) {
  return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

// The device rectangles (in the top-level image) a context of `w` may draw in.
std::vector<RECT> visible_rects(const Window& w, bool whole_window, const RECT* limit) {
  // The area starts as the window or its client part, is cut down by the limit and by each
  // ancestor, and then loses the windows that cover it. An empty list means nothing may be drawn.
  std::vector<RECT> out;
  if (!shown(w.handle)) return out;
  const POINT o = offset_in_top_level(w);
  RECT area = whole_window ? RECT{0, 0, w.width(), w.height()} : w.client;
  OffsetRect(&area, o.x, o.y);
  if (limit) {
    RECT l = *limit;
    // The limit is given in client coordinates, so the client offset is added even when the whole
    // window is being drawn.
    OffsetRect(&l, o.x + w.client.left, o.y + w.client.top);
    IntersectRect(&area, &area, &l);
  }
  // Each ancestor clips to its client area, so a child cannot draw over a parent's frame or menu
  // bar, or outside it.
  for (const Window* a = find_window(w.parent); a; a = find_window(a->parent)) {
    const POINT ao = offset_in_top_level(*a);
    RECT c = a->client;
    OffsetRect(&c, ao.x, ao.y);
    IntersectRect(&area, &area, &c);
  }
  if (IsRectEmpty(&area)) return out;
  std::vector<RECT> holes;
  // Cuts the whole outer rectangle of the other window, its frame included.
  auto cut = [&](const Window& other) {
    const POINT co = offset_in_top_level(other);
    holes.push_back(RECT{co.x, co.y, co.x + other.width(), co.y + other.height()});
  };
  // Without WS_CLIPCHILDREN a parent draws over its children; they repaint after it.
  if (w.style & WS_CLIPCHILDREN)
    for (HWND c : w.children)
      if (Window* cw = find_window(c); cw && cw->visible()) cut(*cw);
  if ((w.style & WS_CLIPSIBLINGS) && w.parent)
    for (HWND s : find_window(w.parent)->children) {
      if (s == w.handle) break;  // siblings before it are above it
      if (Window* sw = find_window(s); sw && sw->visible()) cut(*sw);
    }
  return gdi::subtract_rects(area, holes);
}

// A child has no image of its own: it draws into its top-level window's surface, with the origin
// moved to its own corner. Without that surface the result is 0, which callers must expect.
HDC open_window_dc(Window& w, bool whole_window, const RECT* limit) {
  Window* top = find_window(top_level_of(w.handle));
  if (!top || !top->surface) return 0;
  gdi::DcSetup s;
  s.surface = top->surface;
  const POINT o = offset_in_top_level(w);
  s.origin_x = o.x + (whole_window ? 0 : w.client.left);
  s.origin_y = o.y + (whole_window ? 0 : w.client.top);
  s.visible = visible_rects(w, whole_window, limit);
  // The context receives the log's address, not a copy, so the window must stay in place while the
  // context is open.
  s.log = &w.log;
  s.window = w.handle;
  s.colours = display::current().colours();
  s.width = display::current().width();
  s.height = display::current().height();
  return gdi::open_dc(s);
}

// A dirty frame alone is enough, because BeginPaint also repaints the frame.
bool needs_paint(const Window& w) { return !IsRectEmpty(&w.update) || w.frame_dirty; }

// A parent is found before its children, so they paint later, on top of it. A hidden or minimised
// window rules out everything below it; one that merely fails the task or filter test does not.
HWND find_paint(HWND h, HTASK task, HWND filter) {
  Window* w = find_window(h);
  if (!w || !w->visible() || w->minimized) return 0;
  if (w->task == task && needs_paint(*w) && (!filter || filter == h)) return h;
  for (HWND c : w->children)
    if (HWND found = find_paint(c, task, filter)) return found;
  return 0;
}

}  // namespace

HBRUSH class_brush(HBRUSH background) {
  // Small values name a system colour (index + 1); those brushes are made once and kept.
  if (background == 0 || background > COLOR_ENDCOLORS + 1) return background;
  // Indexed by the class value itself, up to COLOR_ENDCOLORS + 1, hence the size; slot 0 is
  // unused. The cache owns these brushes, so callers must not delete them.
  static HBRUSH brushes[COLOR_ENDCOLORS + 2] = {};
  static COLORREF made_for[COLOR_ENDCOLORS + 2] = {};
  const int index = background - 1;
  const COLORREF colour = GetSysColor(index);
  // A brush is made again when its system colour has changed, which makes the handle returned
  // earlier for that value invalid.
  if (!brushes[background] || made_for[background] != colour) {
    if (brushes[background]) DeleteObject(brushes[background]);
    brushes[background] = CreateSolidBrush(colour);
    made_for[background] = colour;
  }
  return brushes[background];
}

// resize_image takes the old image and returns the one to keep, so a surface pointer saved
// elsewhere must be read again afterwards.
void make_surface(Window& w) { w.surface = gdi::resize_image(w.surface, w.width(), w.height()); }

void free_surface(Window& w) {
  // Contexts are given the log's address, so it is withdrawn here, before the window that holds it
  // can go away.
  gdi::forget_log(&w.log);
  gdi::release_image(w.surface);
  w.surface = nullptr;
}

// Marks the whole tree, hidden windows included, so they are ready to paint when they are shown.
void invalidate_all(Window& w) {
  w.update = client_full(w);
  w.erase = true;
  w.frame_dirty = true;
  for (HWND c : w.children)
    if (Window* cw = find_window(c)) invalidate_all(*cw);
}

void paint_frame_if_dirty(Window& w) {
  if (!w.frame_dirty) return;
  // Cleared before the message is sent, so a handler that leads back here does not paint the frame
  // again without end.
  w.frame_dirty = false;
  SendMessage(w.handle, WM_NCPAINT, 0, 0);
}

HWND window_needing_paint(HTASK task, HWND filter) {
  for (HWND t : top_levels())
    if (HWND found = find_paint(t, task, filter)) return found;
  return 0;
}

void compose_desktop(cairo_surface_t* frame) {
  const int colours = display::current().colours();
  gdi::fill_frame(frame, gdi::device_colour(colours, GetSysColor(COLOR_BACKGROUND)));
  draw_desktop_icons(frame);
  const auto& list = top_levels();
  // The list runs from front to back, so it is walked in reverse and nearer windows cover those
  // behind. The caret and the tracking outline come last, to lie above every window.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Window* w = find_window(*it);
    if (!w || !w->visible() || !w->surface || w->minimized) continue;
    gdi::paint_image(frame, w->surface, w->rect.left, w->rect.top);
  }
  draw_caret_overlay(frame);
  draw_tracking_outline(frame);
}

}  // namespace kordin::user

using namespace kordin::user;

// Adds to the update rectangle and draws nothing. A null window marks every top-level window and
// its children in full.
void InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (!window) {
    for (HWND t : top_levels())
      if (Window* w = find_window(t)) invalidate_all(*w);
    return;
  }
  Window* w = find_window(window);
  if (!w) return;
  RECT r = client_full(*w);
  // Clipped to the client area, so an area wholly outside it adds nothing.
  if (rect) IntersectRect(&r, &r, rect);
  if (IsRectEmpty(&r)) return;
  UnionRect(&w->update, &w->update, &r);
  // The flag is only ever set here: a later call with `erase` FALSE does not cancel an erase
  // already asked for.
  if (erase) w->erase = true;
  if (w->style & WS_CLIPCHILDREN) return;
  // The children under the area are painted over by the parent, so they paint again.
  for (HWND c : w->children) {
    Window* cw = find_window(c);
    if (!cw || !cw->visible()) continue;
    RECT in_child;
    if (!IntersectRect(&in_child, &r, &cw->rect)) continue;
    // Moves the area from the parent's client coordinates to the child's. With the child at left
    // 10 and its client area 1 further in, a parent x of 30 becomes 19.
    OffsetRect(&in_child, -cw->rect.left - cw->client.left, -cw->rect.top - cw->client.top);
    cw->frame_dirty = true;
    InvalidateRect(c, &in_child, TRUE);
    // If the area touched only the child's frame, the call above added nothing, so the whole child
    // is marked instead.
    if (IsRectEmpty(&cw->update)) InvalidateRect(c, nullptr, TRUE);
  }
}

void ValidateRect(HWND window, const RECT* rect) {
  Window* w = find_window(window);
  if (!w) return;
  if (!rect) {
    w->update = RECT{0, 0, 0, 0};
    w->erase = false;
    return;
  }
  // One rectangle cannot hold a hole: validating a part keeps the union unless it covers it.
  RECT cover = *rect;
  RECT both;
  // The union equals `cover` only when it contains the whole update rectangle. Validating the top
  // 20 rows of a pending 50 by 50 area gives a 50 by 50 union, so the area stays pending.
  UnionRect(&both, &cover, &w->update);
  if (EqualRect(&both, &cover)) {
    w->update = RECT{0, 0, 0, 0};
    w->erase = false;
  }
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase) {
  Window* w = find_window(window);
  if (!w) return FALSE;
  if (rect) *rect = w->update;
  if (erase && w->erase && !IsRectEmpty(&w->update)) {
    HDC dc = GetDC(window);
    // A zero answer means the background was not erased, so the flag stays set for BeginPaint.
    w->erase = SendMessage(window, WM_ERASEBKGND, dc, 0) == 0;
    ReleaseDC(window, dc);
  }
  return IsRectEmpty(&w->update) ? FALSE : TRUE;
}

// Sends WM_PAINT straight to the procedure instead of waiting for the message loop. With no update
// pending, only a dirty frame is drawn.
void UpdateWindow(HWND window) {
  Window* w = find_window(window);
  if (!w || !shown(window)) return;
  if (!IsRectEmpty(&w->update)) {
    SendMessage(window, WM_PAINT, 0, 0);
    // The window is looked up again because its procedure may have destroyed it. What it left
    // unpainted is validated, so it is not asked again for the same area.
    if ((w = find_window(window)) && !IsRectEmpty(&w->update)) ValidateRect(window, nullptr);
  } else {
    paint_frame_if_dirty(*w);
  }
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  Window* w = find_window(window);
  if (!w || !paint) return 0;
  HideCaret(window);
  paint_frame_if_dirty(*w);
  // Painting the frame sends a message whose handler may destroy the window, so the earlier
  // pointer cannot be trusted.
  if (!(w = find_window(window))) return 0;
  // Copied and cleared before any drawing, so an invalidation made during the paint is kept for
  // the next WM_PAINT.
  const RECT update = w->update;
  const bool erase = w->erase;
  w->update = RECT{0, 0, 0, 0};
  w->erase = false;
  w->painting = true;
  const RECT whole = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  if (EqualRect(&update, &whole))
    w->log.clear();  // a full repaint replaces what the window showed
  *paint = PAINTSTRUCT{};
  paint->rcPaint = update;
  paint->hdc = open_window_dc(*w, false, &update);
  paint->fErase = FALSE;
  // fErase is TRUE when the handler did not erase, which tells the caller to draw the background
  // itself.
  if (erase) paint->fErase = SendMessage(window, WM_ERASEBKGND, paint->hdc, 0) ? FALSE : TRUE;
  return paint->hdc;
}

// Closes what BeginPaint opened and shows the caret it hid, so each successful BeginPaint needs
// one call.
void EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint && paint->hdc) kordin::gdi::close_dc(paint->hdc);
  if (Window* w = find_window(window)) w->painting = false;
  ShowCaret(window);
}

HDC GetDC(HWND window) {
  // The screen context draws on the composed frame itself with clipping off, so the next
  // compose_desktop paints over what it drew.
  if (!window || window == GetDesktopWindow()) {
    kordin::gdi::DcSetup s;
    s.surface = kordin::display::current().frame();
    s.clip = false;
    s.colours = kordin::display::current().colours();
    s.width = kordin::display::current().width();
    s.height = kordin::display::current().height();
    return kordin::gdi::open_dc(s);
  }
  Window* w = find_window(window);
  return w ? open_window_dc(*w, false, nullptr) : 0;
}

HDC GetWindowDC(HWND window) {
  Window* w = find_window(window);
  if (!w) return GetDC(0);
  return open_window_dc(*w, true, nullptr);
}

int ReleaseDC(HWND, HDC dc) { return kordin::gdi::close_dc(dc) ? 1 : 0; }

// Moves the pixels already in the top-level image and marks only what was uncovered. A window that
// is not shown has no pixels moved, but its update rectangle and children are still adjusted.
void ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip) {
  Window* w = find_window(window);
  if (!w || (!dx && !dy)) return;
  Window* top = find_window(top_level_of(window));
  RECT area = client_full(*w);
  if (scroll) IntersectRect(&area, &area, scroll);
  if (clip) IntersectRect(&area, &area, clip);
  if (shown(window) && top && top->surface && !IsRectEmpty(&area)) {
    const POINT o = offset_in_top_level(*w);
    const int ox = o.x + w->client.left, oy = o.y + w->client.top;
    RECT moved = area;
    OffsetRect(&moved, ox, oy);
    kordin::gdi::scroll_image(top->surface, moved, dx, dy);
  }
  // The strips the scroll uncovered (and any pending update, moved along) need painting.
  if (!IsRectEmpty(&w->update)) OffsetRect(&w->update, dx, dy);
  RECT strip = area;
  // For an area from 0 to 100, a dx of 10 uncovers 0 to 10 and a dx of -10 uncovers 90 to 100. A
  // diagonal scroll marks a strip in each direction.
  if (dx > 0) strip.right = area.left + dx;
  else if (dx < 0) strip.left = area.right + dx;
  if (dx) InvalidateRect(window, &strip, TRUE);
  strip = area;
  if (dy > 0) strip.bottom = area.top + dy;
  else if (dy < 0) strip.top = area.bottom + dy;
  if (dy) InvalidateRect(window, &strip, TRUE);
  // Children move only when no scroll rectangle is given. Their pixels have moved with the image,
  // so only their positions are updated.
  if (!scroll)
    for (HWND c : w->children)
      if (Window* cw = find_window(c)) OffsetRect(&cw->rect, dx, dy);
}
