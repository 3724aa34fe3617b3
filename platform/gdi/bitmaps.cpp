// Memory contexts, bitmaps and block transfers.
#include <cairo.h>

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/handle_table.h"

namespace kordin::gdi {

// Moves blocks of pixels: ARGB images into a context, and one context's surface into another's,
// with the memory contexts and bitmaps that serve as sources and targets. A new memory context has
// a surface of a single pixel, so a bitmap has to be selected into it before it can hold a
// picture. Both transfers note the area they covered in the target's log, in logical coordinates.
void draw_argb(HDC h, int x, int y, int width, int height, const uint32_t* argb) {
  Dc* dc = find_dc(h);
  if (!dc || !argb || width <= 0 || height <= 0) return;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  for (int row = 0; row < height; ++row) {
    auto* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
    for (int col = 0; col < width; ++col) {
      uint32_t px = argb[row * width + col];
      // On a two-colour device each pixel that is not fully transparent becomes opaque black or
      // white: 0x80FF0000, a half-transparent red, has luminance 76 and turns into 0xFF000000.
      if (dc->setup.colours == 2 && (px >> 24) != 0) {
        const COLORREF c = device_colour(2, RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF));
        px = 0xFF000000u | (c ? 0xFFFFFFu : 0u);
      }
      out[col] = px;
    }
  }
  // The pixels were written behind Cairo's back, so it must be told before it uses the image.
  cairo_surface_mark_dirty(img);
  cairo_set_source_surface(dc->cr, img, x, y);
  cairo_paint(dc->cr);
  cairo_surface_destroy(img);
  note(*dc, DrawKind::kIcon, RECT{x, y, x + width, y + height}, 0);
}

}  // namespace kordin::gdi

using namespace kordin::gdi;

HDC CreateCompatibleDC(HDC like) {
  DcSetup s;
  // With no valid context to copy from, the DcSetup defaults for colours and resolution stay.
  if (Dc* other = find_dc(like)) {
    s.colours = other->setup.colours;
    s.dpi = other->setup.dpi;
  }
  s.kind = DcKind::kMemory;
  s.clip = false;
  s.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  s.width = s.height = 1;
  const HDC dc = open_dc(s);
  cairo_surface_destroy(s.surface);  // the context holds its own reference
  return dc;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return 0;
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjectKind::kBitmap;
  o->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // A new bitmap is white, so what was never drawn shows as paper.
  cairo_t* cr = cairo_create(o->surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  return add_object(std::move(o));
}

BOOL BitBlt(HDC to, int x, int y, int width, int height, HDC from, int from_x, int from_y,
            DWORD rop) {
  Dc* dst = find_dc(to);
  if (!dst) return FALSE;
  Dc* src = find_dc(from);
  // These operations use no source pixels, so PatBlt does them; a call without a valid source
  // context goes there as well.
  if (!src || rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT || rop == PATCOPY ||
      rop == PATINVERT)
    return PatBlt(to, x, y, width, height, rop);
  cairo_surface_flush(src->setup.surface);
  cairo_t* cr = dst->cr;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  switch (rop) {
    // For channels that are 0 or 255, difference, multiply and lighten give the same results as
    // XOR, AND and OR: 255 with 255 gives 0, 255 and 255.
    case SRCINVERT: cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE); break;
    case SRCAND: cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY); break;
    case SRCPAINT: cairo_set_operator(cr, CAIRO_OPERATOR_LIGHTEN); break;
    default: break;
  }
  const int sx = from_x + src->setup.origin_x + src->s.viewport.x;
  const int sy = from_y + src->setup.origin_y + src->s.viewport.y;
  // The offset puts source pixel (sx, sy) at (x, y). With from_x 10, a source viewport of 5 and x
  // 50, sx is 15 and the offset 35, so surface column 15 lands at 50.
  cairo_set_source_surface(cr, src->setup.surface, x - sx, y - sy);
  cairo_paint(cr);
  cairo_restore(cr);
  note(*dst, DrawKind::kBlit, RECT{x, y, x + width, y + height}, 0);
  return TRUE;
}
