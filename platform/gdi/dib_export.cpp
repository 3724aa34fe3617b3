// GetDIBits: a bitmap's pixels out as a device-independent bitmap. Bitmaps hold 24-bit colour,
// so that is their own depth; 24- and 32-bit rows are given, bottom row first unless the
// caller asks for top-down rows with a negative height.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi_objects.h"

using namespace kordin::gdi;

int GetDIBits(HDC, HBITMAP bitmap, UINT first_scan, UINT scans, void* bits, BITMAPINFO* info,
              UINT usage) {
  GdiObject* o = find_object(bitmap, ObjectKind::kBitmap);
  if (!o || !o->surface || !info || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  cairo_surface_flush(o->surface);
  const int width = cairo_image_surface_get_width(o->surface);
  const int height = cairo_image_surface_get_height(o->surface);
  if (h.biBitCount == 0) {  // the caller asks for the header only
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(((width * 24 + 31) / 32) * 4 * height);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return static_cast<int>(height);
  }
  if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB || h.biWidth != width)
    return 0;
  const bool top_down = h.biHeight < 0;
  const int rows = std::abs(h.biHeight);
  h.biSizeImage = static_cast<DWORD>(((width * h.biBitCount + 31) / 32) * 4 * rows);
  h.biClrUsed = 0;
  if (!bits) return static_cast<int>(rows);
  const size_t stride = static_cast<size_t>((width * h.biBitCount + 31) / 32) * 4;
  const int source_stride = cairo_image_surface_get_stride(o->surface);
  const unsigned char* data = cairo_image_surface_get_data(o->surface);
  const int bytes = h.biBitCount / 8;
  int done = 0;
  for (UINT scan = first_scan; scan < first_scan + scans && static_cast<int>(scan) < rows; ++scan, ++done) {
    // Scan lines count from the bottom of the picture in bottom-up order.
    const int y = top_down ? static_cast<int>(scan) : rows - 1 - static_cast<int>(scan);
    if (y >= height) continue;
    auto* out = static_cast<uint8_t*>(bits) + (scan - first_scan) * stride;
    std::memset(out, 0, stride);
    const auto* in = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * source_stride);
    for (int x = 0; x < width; ++x) {
      const uint32_t rgb = in[x];
      out[x * bytes] = static_cast<uint8_t>(rgb);
      out[x * bytes + 1] = static_cast<uint8_t>(rgb >> 8);
      out[x * bytes + 2] = static_cast<uint8_t>(rgb >> 16);
    }
  }
  return done;
}
