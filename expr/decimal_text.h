// Reading decimal numbers out of text, the way the C library's strtod reads them in the "C"
// locale, whatever locale the host has set: leading white space, an optional sign, digits
// with an optional point and exponent; reading stops at the first character that does not
// belong to the number, and text without a number reads as 0 ("inf" and "nan" are no numbers).
#pragma once

#include <string_view>

namespace kordin::expr {

// Number texts are read from at most this many characters.
inline constexpr size_t kMaxNumberText = 49;

double decimal_value(std::string_view text);

}  // namespace kordin::expr
