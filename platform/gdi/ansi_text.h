// ANSI (Windows-1252) text, or text of another code page, to UTF-8 for the font machinery.
#pragma once

#include <string>

namespace kordin::gdi {

std::string ansi_to_utf8(const std::string& ansi);

constexpr unsigned kUtf8CodePage = 65001;

// Text of a code page (or UTF-8, kUtf8CodePage) to UTF-8 in the same way: control characters
// as blanks, bytes the code page leaves unassigned and broken UTF-8 as '?'.
std::string text_to_utf8(const std::string& text, unsigned code_page);

}  // namespace kordin::gdi
