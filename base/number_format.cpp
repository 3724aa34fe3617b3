#include "base/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kordin::base {
namespace {

// A magnitude as decimal digits: value = 0.<digits> x 10^point, so `point` is the number of
// integer digits (0 or negative below 1). No digits at all means zero.
struct DecimalDigits {
  std::string digits;
  int point = 0;
  bool negative = false;
};

// The shortest round-trip decimal text of a finite value, split into digits and point.
DecimalDigits decimal_digits(double value) {
  DecimalDigits result;
  result.negative = std::signbit(value);
  char text[32];
  auto [end, error] =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
  if (error != std::errc() || value == 0) return result;
  std::string_view scientific(text, static_cast<size_t>(end - text));  // d[.ddd]e±xx
  size_t exponent_at = scientific.find('e');
  for (char c : scientific.substr(0, exponent_at)) {
    if (c != '.') result.digits += c;
  }
  int exponent = 0;
  std::string_view exponent_text = scientific.substr(exponent_at + 1);
  if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  result.point = exponent + 1;
  return result;
}

// Rounds to `decimals` places, halves away from zero.
void round_digits(DecimalDigits& number, int decimals) {
  int keep = number.point + decimals;
  if (keep < 0) {
    number = DecimalDigits{};
    return;
  }
  std::string& digits = number.digits;
  size_t kept = static_cast<size_t>(keep);
  if (kept >= digits.size()) return;
  bool up = digits[kept] >= '5';
  digits.resize(kept);
  if (up) {
    size_t i = kept;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i > 0) {
      ++digits[i - 1];
    } else {
      digits.insert(digits.begin(), '1');
      ++number.point;
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) number.point = 0;
}

// The digit of the rounded number at decimal position `position` (1 = first integer digit).
char digit_at(const DecimalDigits& number, int position) {
  if (position < 1 || static_cast<size_t>(position) > number.digits.size()) return '0';
  return number.digits[static_cast<size_t>(position - 1)];
}

}  // namespace

std::string format_number(double value, int width, int decimals) {
  int w = static_cast<int>(std::min<long>(std::labs(static_cast<long>(width)), kMaxNumberWidth));
  if (w == 0) return std::string();
  std::string out(static_cast<size_t>(w), '0');
  std::string stars(static_cast<size_t>(w), '*');
  if (!std::isfinite(value)) return stars;
  int d = std::min({std::max(decimals, 0), kMaxDecimals, w - 1});
  int e = w;
  if (d > 0) {
    out[static_cast<size_t>(w - d - 1)] = '.';
    e = w - d - 1;
  }
  DecimalDigits number = decimal_digits(value);
  round_digits(number, d);
  int p = number.point;
  bool negative = number.negative && !number.digits.empty();
  // Below 1 the sign goes before the integer position's 0, or replaces it when that is the
  // only integer position.
  int sign_at = p > 0 ? e - p : (e == 1 ? 1 : e - 1);
  if (p > e || e < 0 || (negative && sign_at <= 0)) return stars;
  // 1-based positions: the integer digits end at e, the decimals start at e + 2.
  int first_digit = p > 0 ? e - p + 1 : e;
  for (int i = 1; i < first_digit; ++i) out[static_cast<size_t>(i - 1)] = ' ';
  for (int i = 1; i <= p; ++i) out[static_cast<size_t>(first_digit + i - 2)] = digit_at(number, i);
  if (negative) out[static_cast<size_t>(sign_at - 1)] = '-';
  for (int i = 1; i <= d; ++i) out[static_cast<size_t>(e + i)] = digit_at(number, p + i);
  return out;
}

void digits(int32_t value, char* buffer, int count) {
  int n = std::abs(count);
  if (n == 0 || buffer == nullptr) return;
  int64_t magnitude = std::llabs(static_cast<int64_t>(value));
  for (int i = n - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  bool fits = magnitude == 0;
  if (fits && count > 0) {
    int i = 0;
    for (; i < n - 1 && buffer[i] == '0'; ++i) buffer[i] = ' ';
    if (value < 0) {
      if (i > 0) {
        buffer[i - 1] = '-';
      } else {
        fits = false;
      }
    }
  } else if (value < 0) {
    fits = false;
  }
  if (!fits) std::fill(buffer, buffer + n, '*');
}

}  // namespace kordin::base
