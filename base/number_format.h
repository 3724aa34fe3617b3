// Fixed-width number texts: the formatter behind STR(), STRZERO() and numeric index keys, and
// the integer-to-digits formatter of KDLONGTOCHR.
#pragma once

#include <cstdint>
#include <string>

namespace kordin::base {

// The widest number text the formatter makes.
inline constexpr int kMaxNumberWidth = 128;
// The most decimals it writes.
inline constexpr int kMaxDecimals = 15;

// `value` right-justified in exactly min(|width|, 128) characters with `decimals` decimals
// (0 to 15, and fewer than the width), blanks on the left; every position `*` when the value
// does not fit, is negative without room for its sign, or is not a finite number.
//
// Rounding is half away from zero on the shortest decimal text that reads back as the same
// double, so 2.675 becomes 2.68 and 1.005 becomes 1.01 although their binary values lie just
// below the half. A value that rounds to zero is written without a sign.
std::string format_number(double value, int width, int decimals);

// The lowest |count| decimal digits of `value` into buffer[0 .. |count|), no terminator.
// count > 0: right-justified with leading blanks and a '-' before a negative value;
// count < 0: zero-padded, a negative value gives asterisks. Asterisks when it does not fit.
void digits(int32_t value, char* buffer, int count);

}  // namespace kordin::base
