/*
 * Resizes, scrolls and paints cairo surfaces, and inverts areas of them in a way that a second
 * identical call undoes. Each drawing function creates its own cairo context and destroys it
 * before returning, so clips, operators and sources never carry over between calls. resize_image
 * and release_image take over the reference passed to them; the other functions leave their
 * surfaces owned by the caller.
 */
#include "platform/gdi/surfaces.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>

namespace kordin::gdi {

// Returns `old` itself when the size already fits; otherwise copies it to the top left of a new
// image and destroys it, so callers must use only the returned pointer. Added space is black, as
// new image surfaces start zeroed, and a null `old` gives a blank image.
cairo_surface_t* resize_image(cairo_surface_t* old, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (old && cairo_image_surface_get_width(old) == width &&
      cairo_image_surface_get_height(old) == height)
    return old;
  cairo_surface_t* next = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (old) {
    cairo_t* cr = cairo_create(next);
    cairo_set_source_surface(cr, old, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(old);
  }
  return next;
}

void release_image(cairo_surface_t* image) {
  if (image) cairo_surface_destroy(image);
}

// Returns what is left of `area` as rectangles that do not overlap, or an empty list when the
// holes cover it. Cairo uses a width and height where RECT uses right and bottom, hence the
// conversions: area (0,0,10,10) minus (0,0,10,4) gives (0,4,10,10).
std::vector<RECT> subtract_rects(const RECT& area, const std::vector<RECT>& holes) {
  const cairo_rectangle_int_t whole{area.left, area.top, area.right - area.left,
                                    area.bottom - area.top};
  cairo_region_t* region = cairo_region_create_rectangle(&whole);
  for (const RECT& hole : holes) {
    const cairo_rectangle_int_t r{hole.left, hole.top, hole.right - hole.left,
                                  hole.bottom - hole.top};
    cairo_region_subtract_rectangle(region, &r);
  }
  std::vector<RECT> out;
  for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    out.push_back(RECT{r.x, r.y, r.x + r.width, r.y + r.height});
  }
  cairo_region_destroy(region);
  return out;
}

void scroll_image(cairo_surface_t* image, const RECT& area, int dx, int dy) {
  cairo_surface_flush(image);
  // Source and destination overlap, so the pixels are read from a copy; painting the image onto
  // itself could read pixels already moved.
  cairo_surface_t* copy = cairo_surface_create_similar_image(
      image, CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(image),
      cairo_image_surface_get_height(image));
  cairo_t* cc = cairo_create(copy);
  cairo_set_source_surface(cc, image, 0, 0);
  cairo_paint(cc);
  cairo_destroy(cc);
  cairo_t* cr = cairo_create(image);
  cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
  cairo_clip(cr);
  // Only the destination is clipped to `area`, so pixels from outside it can move in. Where the
  // shifted copy does not reach, the old pixels stay.
  cairo_set_source_surface(cr, copy, dx, dy);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(copy);
}

void fill_frame(cairo_surface_t* frame, COLORREF colour) {
  cairo_t* cr = cairo_create(frame);
  cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0,
                       GetBValue(colour) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

void paint_image(cairo_surface_t* frame, cairo_surface_t* image, int x, int y) {
  cairo_t* cr = cairo_create(frame);
  cairo_set_source_surface(cr, image, x, y);
  cairo_paint(cr);
  cairo_destroy(cr);
}

void draw_minimised_box(cairo_surface_t* frame, int x, int y) {
  cairo_t* cr = cairo_create(frame);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, x, y, 32, 32);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  // A one-pixel line is centred on its path, so the half-pixel shift makes it fill whole pixels; a
  // side of 31 then puts the border on the outermost pixels of the 32-pixel box.
  cairo_rectangle(cr, x + 0.5, y + 0.5, 31, 31);
  cairo_stroke(cr);
  cairo_destroy(cr);
}

void invert_rect(cairo_surface_t* frame, const RECT& clip, const RECT& r) {
  cairo_t* cr = cairo_create(frame);
  cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
  cairo_clip(cr);
  // The difference from white is 1 minus each channel, so 0.25 becomes 0.75 and a second call
  // brings 0.25 back.
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(cr);
  cairo_destroy(cr);
}

namespace {

// Every other pixel white, the rest clear, as a checkerboard repeated from the frame's corner:
// inverting through it turns half the pixels, so the band shows over any picture.
cairo_pattern_t* halftone() {
  cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
  cairo_surface_flush(cell);
  unsigned char* data = cairo_image_surface_get_data(cell);
  const int stride = cairo_image_surface_get_stride(cell);
  for (int y = 0; y < 2; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < 2; ++x) row[x] = (x + y) % 2 == 0 ? 0xFFFFFFFFu : 0u;
  }
  // Cairo must be told that the pixels were written directly, just as the flush has to come before
  // touching them.
  cairo_surface_mark_dirty(cell);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cell);
  cairo_surface_destroy(cell);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  // Nearest sampling keeps the cells fully white or fully clear, with no blending between them.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  return pattern;
}

}  // namespace

// Inverts a frame-shaped band lying inside `r`; calling it again with the same arguments removes
// the band. The side strips leave out the corners already covered by the top and bottom ones: for
// a height of 100 and a thickness of 4 they are 92 high.
void invert_outline(cairo_surface_t* frame, const RECT& r, int thickness) {
  const int t = thickness;
  cairo_t* cr = cairo_create(frame);
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_pattern_t* pattern = halftone();
  cairo_set_source(cr, pattern);
  // The context holds its own reference to the pattern, so ours can go at once.
  cairo_pattern_destroy(pattern);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, t);
  cairo_rectangle(cr, r.left, r.bottom - t, r.right - r.left, t);
  cairo_rectangle(cr, r.left, r.top + t, t, r.bottom - r.top - 2 * t);
  cairo_rectangle(cr, r.right - t, r.top + t, t, r.bottom - r.top - 2 * t);
  cairo_fill(cr);
  cairo_destroy(cr);
}

}  // namespace kordin::gdi
