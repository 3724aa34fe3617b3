#include "print/picture_print.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/error_numbers.h"
#include "engine/fields.h"
#include "engine/library.h"
#include "kordin.h"
#include "memo/blob.h"
#include "memo/export_support.h"
#include "memo/memo_reference.h"
#include "memo/picture.h"
#include "print/print_job.h"
#include "print/printer_list.h"

namespace kordin::print {
namespace {

// Fills the image size and colours used when a Windows information header leaves them 0.
void complete_header(std::vector<uint8_t>& header) {
  if (header.size() < sizeof(BITMAPINFOHEADER)) return;
  BITMAPINFOHEADER h;
  std::memcpy(&h, header.data(), sizeof h);
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return;  // an OS/2 core header is left as it is
  // Rows are padded to whole 4-byte units: 101 pixels at 24 bits are 2424 bits, so (2424 + 31) /
  // 32 = 76 units, or 304 bytes. The height is taken without its sign because a top-down bitmap
  // has a negative one.
  if (h.biSizeImage == 0)
    h.biSizeImage = static_cast<DWORD>(((h.biWidth * h.biBitCount + 31) / 32) * 4 * std::abs(h.biHeight));
  // A zero count stands for the full colour table, so 4 bits give 16 colours. Above 8 bits the
  // field is left alone.
  if (h.biClrUsed == 0 && h.biBitCount <= 8) h.biClrUsed = 1u << h.biBitCount;
  std::memcpy(header.data(), &h, sizeof h);
}

}  // namespace

RECT picture_placement(int32_t width, int32_t height, int32_t page_width, int32_t page_height, int32_t dpi_x,
                       int32_t dpi_y) {
  // Fits the width first, then the height if that came out too tall. A 400 x 800 bitmap on a 2400
  // x 3000 page at 300 dots per inch starts as 2100 x 4200; 4200 exceeds 2700, so it becomes 1350
  // x 2700 with its corner at (150, 150). A zero width or height skips the division.
  int32_t w = page_width - dpi_x;
  int32_t h = width > 0 ? w * height / width : 0;
  if (h > page_height - dpi_y) {
    h = page_height - dpi_y;
    w = height > 0 ? h * width / height : 0;
  }
  return RECT{dpi_x / 2, dpi_y / 2, dpi_x / 2 + w, dpi_y / 2 + h};
}

}  // namespace kordin::print

using namespace kordin;

int16_t KDPICTUREPRINT(const char* field) {
  engine::ExportCall call;
  if (!memo::huge_transfers_available()) return 0;
  const engine::FieldArgument argument(field);
  if (!argument.valid() || !memo::require_memo_field(argument)) return 0;
  if (!memo::memo_reference_present(argument.ref()) || !memo::blob_present(argument.ref())) return 0;
  memo::PackedPicture picture;
  if (!memo::read_picture(argument.ref(), &picture)) return 0;
  print::complete_header(picture.header);
  const HDC printer = print::default_printer_dc();
  if (!printer) {
    KDERRORMSG(engine::kErrPrintFailed);
    return 0;
  }
  const int page_width = GetDeviceCaps(printer, HORZRES), page_height = GetDeviceCaps(printer, VERTRES);
  const int dpi_x = GetDeviceCaps(printer, LOGPIXELSX), dpi_y = GetDeviceCaps(printer, LOGPIXELSY);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(picture.header.data());
  HDC screen = GetDC(0);
  const HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, picture.bits.data(), info, DIB_RGB_COLORS);
  // Back to a packed bitmap at the bitmap's own depth: the header and colour table first.
  std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* out = reinterpret_cast<BITMAPINFO*>(header.data());
  out->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  GetDIBits(screen, bitmap, 0, 0, nullptr, out, DIB_RGB_COLORS);
  const int width = out->bmiHeader.biWidth, height = out->bmiHeader.biHeight;
  const RECT place = print::picture_placement(width, height, page_width, page_height, dpi_x, dpi_y);
  Escape(printer, SET_BOUNDS, sizeof place, &place, nullptr);
  print::run_print_job(printer, GetActiveWindow(), print::JobKind::kPicture, [&](HDC dc, int) {
    std::vector<uint8_t> bits(out->bmiHeader.biSizeImage);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), bits.data(), out, DIB_RGB_COLORS);
    StretchDIBits(dc, place.left, place.top, place.right - place.left, place.bottom - place.top, 0, 0, width,
                  height, bits.data(), out, DIB_RGB_COLORS, SRCCOPY);
    return false;
  });
  DeleteObject(bitmap);
  ReleaseDC(0, screen);
  return -1;
}
