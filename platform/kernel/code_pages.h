// The code pages as Unicode: what bytes 0x80..0xFF of Windows-1252, code page 437 and code page
// 850 stand for. Bytes below 0x80 are ASCII in all three.
#pragma once

#include <array>

namespace kordin::kernel {

using UpperHalf = std::array<char16_t, 128>;

// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252; they stand for the
// control characters of the same number, so they survive a trip through Unicode.
extern const UpperHalf kWindows1252;
extern const UpperHalf kCodePage437;
extern const UpperHalf kCodePage850;

// An ASCII look-alike for a character another code page lacks (an accented letter's base
// letter, straight quotes for curly ones, '-', '|' and '+' for box lines), or 0 when there is
// none.
char ascii_look_alike(char16_t c);

}  // namespace kordin::kernel
