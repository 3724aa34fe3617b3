// The code pages as Unicode: what bytes 0x80..0xFF of each single-byte code page the platform
// knows stand for (code_page_tables.cpp), and text converted between them and UTF-8. Bytes
// below 0x80 are ASCII in every one.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kordin::kernel {

using UpperHalf = std::array<char16_t, 128>;

// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252; they stand for the
// control characters of the same number, so they survive a trip through Unicode.
extern const UpperHalf kWindows1252;
extern const UpperHalf kCodePage437;
extern const UpperHalf kCodePage850;

// The table of a code page by its number (437, 866, 1251, 10000, 28591 ...); null when the
// platform does not know it.
const UpperHalf* code_page_table(int number);

// Appends the UTF-8 form of `c` (a character of the Basic Multilingual Plane).
void append_utf8(std::string& out, char32_t c);
// Decodes one UTF-8 character at `at`, moving past it; a malformed sequence gives U+FFFD and
// moves one byte on.
char32_t next_utf8(std::string_view text, size_t& at);

// Text of a code page as UTF-8, and UTF-8 in a code page: a character the page lacks, or a byte
// that is no UTF-8, becomes '?'.
std::string code_page_to_utf8(std::string_view bytes, const UpperHalf& table);
std::string utf8_to_code_page(std::string_view utf8, const UpperHalf& table);

// An ASCII look-alike for a character another code page lacks (an accented letter's base
// letter, straight quotes for curly ones, '-', '|' and '+' for box lines), or 0 when there is
// none.
char ascii_look_alike(char16_t c);

}  // namespace kordin::kernel
