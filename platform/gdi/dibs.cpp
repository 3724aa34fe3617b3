// Device-independent bitmaps on a device: StretchDIBits, SetDIBitsToDevice, CreateDIBitmap.
//
// A source rectangle is cut from the picture into an image (what lies outside the picture
// stays transparent, so it draws nothing), then painted with pixel replication: a picture
// drawn at its own size lands pixel for pixel.
#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib_format.h"

namespace kordin::gdi {
namespace {

struct Source {
  int x, y, width, height;  // in picture rows counted from the top
};

// Source positions count from the bottom-left corner of a bottom-up picture.
Source from_top(const DibFormat& f, int x, int y, int width, int height) {
  return Source{x, f.top_down ? y : f.height - y - height, width, height};
}

cairo_surface_t* cut(const DibFormat& f, const void* bits, const Source& s, int colours) {
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width, s.height);
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  for (int row = 0; row < s.height; ++row) {
    auto* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
    const int y = s.y + row;
    for (int col = 0; col < s.width; ++col) {
      const int x = s.x + col;
      if (x < 0 || y < 0 || x >= f.width || y >= f.height) {
        out[col] = 0;
        continue;
      }
      const uint32_t rgb = dib_pixel(f, dib_row(f, bits, y), x);
      const COLORREF c = device_colour(colours, RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
      out[col] = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  }
  cairo_surface_mark_dirty(img);
  return img;
}

bool set_operator(cairo_t* cr, DWORD rop) {
  switch (rop) {
    case SRCCOPY: return true;
    case SRCINVERT: cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE); return true;
    case SRCAND: cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY); return true;
    case SRCPAINT: cairo_set_operator(cr, CAIRO_OPERATOR_LIGHTEN); return true;
    default: return false;
  }
}

// Paints the source rectangle into the logical rectangle x, y, width, height (a negative
// size mirrors); false for a raster operation not drawn here.
bool paint(Dc& dc, const DibFormat& f, const void* bits, Source s, int x, int y, int width,
           int height, DWORD rop) {
  cairo_surface_t* img = cut(f, bits, s, dc.setup.colours);
  cairo_t* cr = dc.cr;
  cairo_save(cr);
  const bool drawn = set_operator(cr, rop);
  if (drawn) {
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(width) / s.width, static_cast<double>(height) / s.height);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, s.width, s.height);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_surface_destroy(img);
  if (drawn) {
    RECT r{x, y, x + width, y + height};
    if (width < 0) std::swap(r.left, r.right);
    if (height < 0) std::swap(r.top, r.bottom);
    note(dc, DrawKind::kBlit, r, 0);
  }
  return drawn;
}

}  // namespace
}  // namespace kordin::gdi

using namespace kordin::gdi;

int StretchDIBits(HDC h, int x, int y, int width, int height, int from_x, int from_y,
                  int from_width, int from_height, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop) {
  Dc* dc = find_dc(h);
  DibFormat f;
  if (!dc || !bits || usage != DIB_RGB_COLORS || !read_dib_format(info, f)) return 0;
  if (!width || !height || !from_width || !from_height) return 0;
  // A mirrored source is the same as a mirrored destination.
  if (from_width < 0) from_x += from_width, from_width = -from_width, width = -width;
  if (from_height < 0) from_y += from_height, from_height = -from_height, height = -height;
  if (from_width > 32767 || from_height > 32767) return 0;
  const Source s = from_top(f, from_x, from_y, from_width, from_height);
  return paint(*dc, f, bits, s, x, y, width, height, rop) ? from_height : 0;
}

int SetDIBitsToDevice(HDC h, int x, int y, int width, int height, int from_x, int from_y,
                      UINT first_scan, UINT scans, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
  Dc* dc = find_dc(h);
  DibFormat f;
  if (!dc || !bits || usage != DIB_RGB_COLORS || !read_dib_format(info, f)) return 0;
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || scans == 0) return 0;
  if (first_scan >= static_cast<UINT>(f.height)) return 0;
  if (scans > static_cast<UINT>(f.height) - first_scan) scans = f.height - first_scan;
  // `bits` holds the band of rows first_scan .. first_scan + scans - 1: draw it as a picture
  // of that height, moving the source position into it.
  DibFormat band = f;
  band.height = static_cast<int>(scans);
  const int band_y = from_y - static_cast<int>(first_scan);
  // Rows outside the band fall outside this picture and leave the device as it was.
  const Source s = from_top(band, from_x, band_y, width, height);
  return paint(*dc, band, bits, s, x, y, width, height, SRCCOPY) ? static_cast<int>(scans) : 0;
}

HBITMAP CreateDIBitmap(HDC like, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (!header) return 0;
  int width = 0, height = 0;
  if (header->biSize == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER core;
    std::memcpy(&core, header, sizeof core);
    width = core.bcWidth;
    height = core.bcHeight;
  } else {
    width = header->biWidth;
    height = std::abs(header->biHeight);
  }
  const HBITMAP bitmap = CreateCompatibleBitmap(like, width, height);
  if (!bitmap || !(init & CBM_INIT)) return bitmap;
  const HDC dc = CreateCompatibleDC(like);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  const bool drawn = StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, bits, info,
                                   usage, SRCCOPY) != 0;
  SelectObject(dc, old);
  DeleteDC(dc);
  if (drawn) return bitmap;
  DeleteObject(bitmap);
  return 0;
}
