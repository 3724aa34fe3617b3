#include "expr/decimal_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kordin::expr {
namespace {

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// True when the number text at `text` ends in a negative exponent (an underflow, not an
// overflow, when the value is out of range).
bool has_negative_exponent(std::string_view text) {
  const size_t e = text.find_first_of("eE");
  return e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
}

}  // namespace

double decimal_value(std::string_view text) {
  text = text.substr(0, std::min(text.size(), kMaxNumberText));
  size_t i = 0;
  while (i < text.size() && is_white(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // A number starts with a digit, or a point and a digit: no second sign, and none of the
  // words ("inf", "nan", "infinity") from_chars would take as well.
  const auto digit = [&text](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  if (!digit(i) && !(i < text.size() && text[i] == '.' && digit(i + 1))) return 0;
  const char* begin = text.data() + i;
  const char* end = text.data() + text.size();
  double value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    value = has_negative_exponent(std::string_view(begin, static_cast<size_t>(stop - begin)))
                ? 0.0
                : std::numeric_limits<double>::infinity();
  } else if (error != std::errc()) {
    value = 0;
  }
  return negative ? -value : value;
}

}  // namespace kordin::expr
