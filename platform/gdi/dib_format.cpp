/*
 * Decodes a bitmap header of either kind into a DibFormat, then uses that to find rows and turn
 * stored pixels into 0x00RRGGBB. read_dib_format must succeed first: it picks a reader by header
 * size and works out the row stride. dib_row and dib_pixel trust those values and do no range
 * checks of their own. The colour table is copied into the format, while the pixel bits stay with
 * the caller and are passed in again for each row.
 */
#include "platform/gdi/dib_format.h"

#include <cstring>

namespace kordin::gdi {
namespace {

constexpr DWORD kCoreHeaderSize = 12;
constexpr DWORD kInfoHeaderSize = 40;

// Copies bytes rather than casting the pointer, so a header or pixel at an odd address can be
// read.
template <typename T>
T read_at(const void* base, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(base) + offset, sizeof value);
  return value;
}

// A mask's lowest bit and width, so a field scales to 0..255.
uint32_t channel(uint32_t value, uint32_t mask) {
  // A zero mask has no set bit, so the search below would not end.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const uint32_t field_max = mask >> shift;
  // With mask 0x7C00 the shift is 10 and the maximum 31, so a field of 16 gives 16 * 255 / 31 =
  // 131.
  return ((value & mask) >> shift) * 255 / field_max;
}

void read_palette(const uint8_t* table, size_t entry_size, size_t count, DibFormat& out) {
  out.palette.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = table + i * entry_size;  // blue, green, red
    out.palette[i] = (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
  }
}

// Core headers have no sign on the height and no count of used colours: rows stay bottom-up and
// the table is read at its full length.
bool read_core(const BITMAPINFO* info, DibFormat& out) {
  const auto core = read_at<BITMAPCOREHEADER>(info, 0);
  out.width = core.bcWidth;
  out.height = core.bcHeight;
  out.bits = core.bcBitCount;
  if (out.bits <= 8)
    read_palette(reinterpret_cast<const uint8_t*>(info) + kCoreHeaderSize, sizeof(RGBTRIPLE),
                 size_t{1} << out.bits, out);
  return out.bits == 1 || out.bits == 4 || out.bits == 8 || out.bits == 24;
}

bool read_info(const BITMAPINFO* info, DibFormat& out) {
  const auto h = read_at<BITMAPINFOHEADER>(info, 0);
  // INT32_MIN has no positive counterpart, so negating it below would overflow.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  out.width = h.biWidth;
  out.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  out.top_down = h.biHeight < 0;
  out.bits = h.biBitCount;
  // The header's own size places the table, so headers longer than 40 bytes work too.
  const auto* table = reinterpret_cast<const uint8_t*>(info) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    if (out.bits != 16 && out.bits != 32) return false;
    // The masks follow a 40-byte header; longer headers carry them inside.
    const auto* masks = h.biSize == kInfoHeaderSize ? table
                                                    : reinterpret_cast<const uint8_t*>(info) + 40;
    for (int i = 0; i < 3; ++i) out.masks[i] = read_at<uint32_t>(masks, 4 * i);
    return true;
  }
  if (h.biCompression != BI_RGB) return false;
  if (out.bits == 16) {
    out.masks[0] = 0x7C00, out.masks[1] = 0x03E0, out.masks[2] = 0x001F;
  } else if (out.bits == 32) {
    out.masks[0] = 0xFF0000, out.masks[1] = 0xFF00, out.masks[2] = 0xFF;
  } else if (out.bits <= 8) {
    const size_t full = size_t{1} << out.bits;
    // An 8-bit picture with biClrUsed 16 has 16 entries; zero, or 256 and above, means all 256.
    const size_t count = h.biClrUsed && h.biClrUsed < full ? h.biClrUsed : full;
    read_palette(table, sizeof(RGBQUAD), count, out);
  }
  return out.bits == 1 || out.bits == 4 || out.bits == 8 || out.bits == 16 || out.bits == 24 ||
         out.bits == 32;
}

}  // namespace

bool read_dib_format(const BITMAPINFO* info, DibFormat& out) {
  // Clears what an earlier read left; after a false return the fields may be half filled.
  out = DibFormat{};
  if (!info) return false;
  const auto size = read_at<DWORD>(info, 0);
  const bool ok = size == kCoreHeaderSize  ? read_core(info, out)
                  : size >= kInfoHeaderSize ? read_info(info, out)
                                            : false;
  if (!ok || out.width <= 0 || out.height <= 0 || out.width > 32767 || out.height > 32767)
    return false;
  // Five pixels at 24 bits are 120 bits, which rounds up to 16 bytes.
  out.stride = (static_cast<size_t>(out.width) * out.bits + 31) / 32 * 4;
  return true;
}

// In a bottom-up picture of height 10, row 0 is the tenth stored row.
const uint8_t* dib_row(const DibFormat& format, const void* bits, int y) {
  const size_t stored = format.top_down ? y : format.height - 1 - y;
  return static_cast<const uint8_t*>(bits) + stored * format.stride;
}

uint32_t dib_pixel(const DibFormat& format, const uint8_t* row, int x) {
  const auto at = static_cast<size_t>(x);
  switch (format.bits) {
    case 1:
    case 4:
    case 8: {
      // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 gives bit 12, so byte 1 is
      // shifted by 0 and its low half is the index.
      const size_t bit = at * format.bits;
      const unsigned index = (row[bit / 8] >> (8 - format.bits - bit % 8)) & ((1u << format.bits) - 1);
      // An index past a short colour table shows black.
      return index < format.palette.size() ? format.palette[index] : 0;
    }
    case 24: {
      const uint8_t* p = row + at * 3;
      return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
    default: {
      const uint32_t v = format.bits == 16 ? read_at<uint16_t>(row, at * 2) : read_at<uint32_t>(row, at * 4);
      return (channel(v, format.masks[0]) << 16) | (channel(v, format.masks[1]) << 8) |
             channel(v, format.masks[2]);
    }
  }
}

}  // namespace kordin::gdi
