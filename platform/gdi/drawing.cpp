// Lines, rectangles, fills and pixels. Every figure lands on whole pixels: a line from A to
// B covers the pixels from A up to, but not including, B; a rectangle's right and bottom
// edges are outside it.
#include <cairo.h>

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/dc.h"

namespace kordin::gdi {
namespace {

// The defaults, a solid black pen one pixel wide, apply when the context's pen handle finds no
// pen.
struct PenInfo {
  bool none = false;
  int width = 1;
  int style = PS_SOLID;
  COLORREF colour = 0;
};

PenInfo pen_of(const Dc& dc) {
  PenInfo p;
  GdiObject* o = find_object(dc.s.pen, ObjectKind::kPen);
  if (!o) return p;
  p.none = o->style == PS_NULL;
  p.width = std::max(o->width, 1);
  p.style = o->style;
  p.colour = o->colour;
  return p;
}

// Sets the source and operator for the context's rop2. Call end_rop after the fill, or a
// difference operator would carry over into later drawing.
void begin_rop(Dc& dc, COLORREF colour) {
  switch (dc.s.rop2) {
    case R2_NOT:
      // Difference against white gives 255 - d in each channel, so `colour` plays no part here.
      cairo_set_operator(dc.cr, CAIRO_OPERATOR_DIFFERENCE);
      cairo_set_source_rgb(dc.cr, 1, 1, 1);
      break;
    case R2_XORPEN:
      // Difference gives |pen - pixel| in each channel, which equals exclusive or wherever one of
      // the two is 0 or 255.
      cairo_set_operator(dc.cr, CAIRO_OPERATOR_DIFFERENCE);
      set_source(dc, colour);
      break;
    case R2_BLACK: set_source(dc, RGB(0, 0, 0)); break;
    case R2_WHITE: set_source(dc, RGB(255, 255, 255)); break;
    default: set_source(dc, colour); break;
  }
}

void end_rop(Dc& dc) { cairo_set_operator(dc.cr, CAIRO_OPERATOR_OVER); }

// Dash patterns of the cosmetic pens: on and off lengths in pixels.
bool dash_on(int style, int step) {
  // `step` counts pixels from the start of the line. A dash-dot repeats every 30: 0-17 on, 18-23
  // off, 24-26 on, 27-29 off.
  switch (style) {
    case PS_DASH: return step % 24 < 18;
    case PS_DOT: return step % 6 < 3;
    case PS_DASHDOT: { const int s = step % 30; return s < 18 || (s >= 24 && s < 27); }
    case PS_DASHDOTDOT: { const int s = step % 36; return s < 18 || (s >= 24 && s < 27) || (s >= 30 && s < 33); }
    default: return true;
  }
}

// Draws with the current pen in one of three ways: a cairo stroke for wide pens, a single
// rectangle for solid straight lines, and pixel by pixel for the rest. A null pen or a line of no
// length draws and records nothing.
void line(Dc& dc, int x0, int y0, int x1, int y1) {
  const PenInfo pen = pen_of(dc);
  if (pen.none || (x0 == x1 && y0 == y1)) return;
  note(dc, DrawKind::kLine, RECT{x0, y0, x1, y1}, pen.colour);
  cairo_t* cr = dc.cr;
  begin_rop(dc, pen.colour);
  if (pen.width > 1) {
    // Puts the stroke's edges on pixel borders. A horizontal line at y = 10 with width 3 is
    // centred on 10.5 and covers rows 9 to 11; with width 2 it is centred on 10 and covers rows 9
    // and 10. Dash styles are not applied on this path.
    const double off = pen.width % 2 ? 0.5 : 0.0;
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, x0 + off, y0 + off);
    cairo_line_to(cr, x1 + off, y1 + off);
    cairo_stroke(cr);
    end_rop(dc);
    return;
  }
  const bool solid = pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME;
  if (solid && (x0 == x1 || y0 == y1)) {
    // Keeps the start and leaves out the end in both directions: from 10 to 5 the rectangle starts
    // at min(10, 6) = 6 and is 5 wide, covering 6 to 10; from 5 to 10 it covers 5 to 9.
    if (y0 == y1) cairo_rectangle(cr, std::min(x0, x1 + 1), y0, std::abs(x1 - x0), 1);
    else cairo_rectangle(cr, x0, std::min(y0, y1 + 1), 1, std::abs(y1 - y0));
    cairo_fill(cr);
    end_rop(dc);
    return;
  }
  // Bresenham, stopping before the end point.
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // `dy` is negative, so `err` balances the two axes and one step may move along both. From (0,0)
  // to (3,1), err starts at 2 and the pixels are (0,0), (1,0) and (2,1).
  int err = dx + dy, x = x0, y = y0;
  for (int step = 0; x != x1 || y != y1; ++step) {
    if (dash_on(pen.style, step)) cairo_rectangle(cr, x, y, 1, 1);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  // The pixels gathered in the path are painted by one fill, under the operator begin_rop chose.
  cairo_fill(cr);
  end_rop(dc);
}

}  // namespace

// Fills under the context's current rop2, so callers that need a fixed operation set rop2 around
// the call. Empty or reversed rectangles draw nothing, and callers write the log record
// themselves.
void fill_pixels(Dc& dc, RECT r, COLORREF colour) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  begin_rop(dc, colour);
  cairo_rectangle(dc.cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(dc.cr);
  end_rop(dc);
}

}  // namespace kordin::gdi

using namespace kordin::gdi;

DWORD MoveTo(HDC h, int x, int y) {
  Dc* dc = find_dc(h);
  if (!dc) return 0;
  // The old position is packed as two 16-bit halves, x in the low one.
  const DWORD old = static_cast<DWORD>(MAKELONG(dc->s.pos.x, dc->s.pos.y));
  dc->s.pos = POINT{x, y};
  return old;
}

DWORD GetCurrentPosition(HDC h) {
  Dc* dc = find_dc(h);
  return dc ? static_cast<DWORD>(MAKELONG(dc->s.pos.x, dc->s.pos.y)) : 0;
}

BOOL LineTo(HDC h, int x, int y) {
  Dc* dc = find_dc(h);
  if (!dc) return FALSE;
  line(*dc, dc->s.pos.x, dc->s.pos.y, x, y);
  // The position moves even when the pen draws nothing. As the end pixel is left out, the next
  // LineTo starts on it and joints are not drawn twice.
  dc->s.pos = POINT{x, y};
  return TRUE;
}

BOOL Rectangle(HDC h, int left, int top, int right, int bottom) {
  Dc* dc = find_dc(h);
  if (!dc) return FALSE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  GdiObject* pen = find_object(dc->s.pen, ObjectKind::kPen);
  const bool no_pen = !pen || pen->style == PS_NULL;
  // Without a pen the filled area is one pixel smaller on the right and at the bottom.
  const int w = no_pen ? 0 : std::max(pen->width, 1);
  COLORREF fill = 0;
  if (brush_colour(dc->s.brush, fill)) {
    // For 0,0,10,10 a one-pixel pen leaves 1 to 8 for the brush on each axis; without a pen the
    // brush covers 0 to 8.
    RECT inner{left + w, top + w, right - (no_pen ? 1 : w), bottom - (no_pen ? 1 : w)};
    fill_pixels(*dc, inner, fill);
  }
  if (!no_pen) {
    const COLORREF c = pen->colour;
    // The top and bottom strips take the corners and the side strips run between them. Overlap
    // would invert a corner twice under R2_NOT.
    fill_pixels(*dc, RECT{left, top, right, top + w}, c);
    fill_pixels(*dc, RECT{left, bottom - w, right, bottom}, c);
    fill_pixels(*dc, RECT{left, top + w, left + w, bottom - w}, c);
    fill_pixels(*dc, RECT{right - w, top + w, right, bottom - w}, c);
  }
  note(*dc, DrawKind::kRectangle, RECT{left, top, right, bottom}, no_pen ? fill : pen->colour);
  return TRUE;
}

int FillRect(HDC h, const RECT* rect, HBRUSH brush) {
  Dc* dc = find_dc(h);
  COLORREF c = 0;
  if (!dc || !rect || !brush_colour(brush, c)) return 0;
  const int rop = dc->s.rop2;
  // The brush must replace what is there whatever rop2 the program has set, so rop2 is swapped for
  // the fill and then put back.
  dc->s.rop2 = R2_COPYPEN;
  fill_pixels(*dc, *rect, c);
  dc->s.rop2 = rop;
  note(*dc, DrawKind::kFill, *rect, c);
  return 1;
}

int FrameRect(HDC h, const RECT* rect, HBRUSH brush) {
  Dc* dc = find_dc(h);
  COLORREF c = 0;
  if (!dc || !rect || !brush_colour(brush, c)) return 0;
  const RECT r = *rect;
  if (r.right <= r.left || r.bottom <= r.top) return 0;
  const int rop = dc->s.rop2;
  dc->s.rop2 = R2_COPYPEN;
  fill_pixels(*dc, RECT{r.left, r.top, r.right, r.top + 1}, c);
  fill_pixels(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, c);
  // The sides leave out the first and last rows; in a rectangle one or two rows high they are
  // empty and draw nothing.
  fill_pixels(*dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, c);
  fill_pixels(*dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, c);
  dc->s.rop2 = rop;
  note(*dc, DrawKind::kFrame, r, c);
  return 1;
}

void InvertRect(HDC h, const RECT* rect) {
  Dc* dc = find_dc(h);
  if (!dc || !rect) return;
  const int rop = dc->s.rop2;
  // Inverting twice restores the picture, as 255 - (255 - d) = d.
  dc->s.rop2 = R2_NOT;
  fill_pixels(*dc, *rect, 0);
  dc->s.rop2 = rop;
  note(*dc, DrawKind::kInvert, *rect, 0);
}

void DrawFocusRect(HDC h, const RECT* rect) {
  Dc* dc = find_dc(h);
  if (!dc || !rect) return;
  const RECT r = *rect;
  cairo_set_operator(dc->cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(dc->cr, 1, 1, 1);
  // Every other pixel round the edge, inverted, so drawing it twice takes it away.
  for (int x = r.left; x < r.right; x += 2) {
    cairo_rectangle(dc->cr, x, r.top, 1, 1);
    // In a rectangle one row high the top and bottom edges are the same pixels, so they are added
    // once.
    if (r.bottom - 1 > r.top) cairo_rectangle(dc->cr, x, r.bottom - 1, 1, 1);
  }
  // Starts two rows down because the loop above has already drawn the top row. For 0,0,6,5 the
  // dots are at x = 0, 2, 4 in rows 0 and 4, and at y = 2 in columns 0 and 5.
  for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
    cairo_rectangle(dc->cr, r.left, y, 1, 1);
    if (r.right - 1 > r.left) cairo_rectangle(dc->cr, r.right - 1, y, 1, 1);
  }
  cairo_fill(dc->cr);
  cairo_set_operator(dc->cr, CAIRO_OPERATOR_OVER);
  note(*dc, DrawKind::kFrame, r, 0, "focus");
}

BOOL PatBlt(HDC h, int x, int y, int width, int height, DWORD rop) {
  Dc* dc = find_dc(h);
  if (!dc) return FALSE;
  const RECT r{x, y, x + width, y + height};
  const int saved = dc->s.rop2;
  COLORREF c = 0;
  switch (rop) {
    case BLACKNESS: dc->s.rop2 = R2_BLACK; break;
    case WHITENESS: dc->s.rop2 = R2_WHITE; break;
    case DSTINVERT: dc->s.rop2 = R2_NOT; break;
    case PATINVERT:
      // With no brush colour the call succeeds without drawing or recording; rop2 is still
      // unchanged here, so there is nothing to restore.
      if (!brush_colour(dc->s.brush, c)) return TRUE;
      dc->s.rop2 = R2_XORPEN;
      break;
    // PATCOPY and the remaining codes paint the brush plainly.
    default:
      if (!brush_colour(dc->s.brush, c)) return TRUE;
      dc->s.rop2 = R2_COPYPEN;
      break;
  }
  fill_pixels(*dc, r, c);
  dc->s.rop2 = saved;
  note(*dc, DrawKind::kFill, r, c);
  return TRUE;
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF colour) {
  Dc* dc = find_dc(h);
  if (!dc) return static_cast<COLORREF>(-1);
  // Goes through fill_pixels, so rop2 applies to single pixels too.
  fill_pixels(*dc, RECT{x, y, x + 1, y + 1}, colour);
  return shown(*dc, colour);
}

COLORREF GetPixel(HDC h, int x, int y) {
  Dc* dc = find_dc(h);
  // Pixels can be read back from image surfaces only; a printer page, for one, gives -1.
  if (!dc || cairo_surface_get_type(dc->setup.surface) != CAIRO_SURFACE_TYPE_IMAGE)
    return static_cast<COLORREF>(-1);
  cairo_surface_t* s = dc->setup.surface;
  // Finishes pending cairo drawing before the memory is read directly.
  cairo_surface_flush(s);
  // Direct reads bypass cairo's transformation, so the offsets are added by hand: x = 3 with
  // origin 20 and viewport 5 reads column 28.
  const int dx = x + dc->setup.origin_x + dc->s.viewport.x;
  const int dy = y + dc->setup.origin_y + dc->s.viewport.y;
  if (dx < 0 || dy < 0 || dx >= cairo_image_surface_get_width(s) ||
      dy >= cairo_image_surface_get_height(s))
    return static_cast<COLORREF>(-1);
  const unsigned char* row =
      cairo_image_surface_get_data(s) + static_cast<size_t>(dy) * cairo_image_surface_get_stride(s);
  const uint32_t px = reinterpret_cast<const uint32_t*>(row)[dx];
  // Cairo keeps red in the high byte and COLORREF in the low one, so 0x112233 comes back as
  // 0x332211.
  return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}
