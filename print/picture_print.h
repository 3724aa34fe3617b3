// Printing a picture kept in a memo field: scaled to the page inside half-inch margins,
// keeping its proportions.
#pragma once

#include "kordin_win_print.h"
#include "kordin_win_windows.h"

namespace kordin::print {

// Where a bitmap of `width` x `height` goes on a page of W x H printable dots at X x Y dots
// per inch: its top-left corner at (X / 2, Y / 2), as wide as the page less an inch, unless
// that makes it taller than the page less an inch (then as tall as that). 32-bit integers.
RECT picture_placement(int32_t width, int32_t height, int32_t page_width, int32_t page_height, int32_t dpi_x,
                       int32_t dpi_y);

}  // namespace kordin::print
