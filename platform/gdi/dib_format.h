// Reading device-independent bitmaps: the information header (Windows or core), the colour
// table and the pixel rows, to plain 0x00RRGGBB colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kordin_win_gdi.h"

namespace kordin::gdi {

struct DibFormat {
  int width = 0, height = 0;  // height is positive; `top_down` tells the row order
  bool top_down = false;
  int bits = 0;               // 1, 4, 8, 16, 24 or 32
  size_t stride = 0;          // bytes per row, padded to 4
  std::vector<uint32_t> palette;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bits
};

// Reads the header and colour table; false for a picture this code cannot draw
// (compressed, an unknown bit count, no width).
bool read_dib_format(const BITMAPINFO* info, DibFormat& out);
// The colour of pixel `x` in the row that starts at `row`.
uint32_t dib_pixel(const DibFormat& format, const uint8_t* row, int x);
// The start of picture row `y` counted from the top (y in 0..height-1).
const uint8_t* dib_row(const DibFormat& format, const void* bits, int y);

}  // namespace kordin::gdi
