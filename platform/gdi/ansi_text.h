// ANSI (Windows-1252) text to UTF-8 for the font machinery.
#pragma once

#include <string>

namespace kordin::gdi {

std::string ansi_to_utf8(const std::string& ansi);

}  // namespace kordin::gdi
