// The focus-loss checks of formatted edit controls.
#include "editors/format_checks.h"

#include <algorithm>
#include <vector>

#include "engine/error_numbers.h"
#include "base/dates.h"

namespace kordin::editors {
namespace {

bool is_date_separator(char c) { return c == '/' || c == '-' || c == '.'; }

// Two digits at `at` of `text` as a number; -1 when they are not digits.
int two_digits(std::string_view text, size_t at) {
  // The npos test must come first: npos + 2 wraps to 1 and would slip past the length test.
  if (at == std::string_view::npos || at + 2 > text.size()) return -1;
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

// The three parts of a short date copied right-aligned into places 0-1, 3-4 and 6-7 of the
// format; false when the text has fewer than two parts.
bool complete_short_date(std::string_view text, std::string_view format, std::string& out) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  // Runs one step past the last character so that the end of the text closes the final part.
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || is_date_separator(text[i])) {
      parts.push_back(text.substr(from, i - from));
      from = i + 1;
    }
  if (parts.size() < 2) return false;
  out = std::string(format);
  if (out.size() < 8) out.resize(8, ' ');
  // Only the digit places are zeroed; places 2 and 5 keep the format's separators. A missing third
  // part stays "00".
  for (size_t place : {0, 1, 3, 4, 6, 7}) out[place] = '0';
  for (size_t p = 0; p < 3 && p < parts.size(); ++p) {
    std::string_view part = parts[p];
    if (part.size() > 2) part = part.substr(part.size() - 2);
    // The parts end at 2, 5 and 8, so in MM/DD/YY "1/2/95" becomes "01/02/95"; a longer part such
    // as "1995" was cut to its last two characters.
    const size_t end = p * 3 + 2;
    std::copy(part.begin(), part.end(), out.begin() + static_cast<long>(end - part.size()));
  }
  return true;
}

}  // namespace

CheckResult check_number(std::string_view text, int width, int decimals, char separator) {
  const auto signs = std::count(text.begin(), text.end(), '-') + std::count(text.begin(), text.end(), '+');
  if (signs >= 2) return {engine::kErrTooManySigns, ""};
  // Reading text[0] needs no length test, because a counted sign means the text is not empty.
  if (signs == 1 && text[0] != '-' && text[0] != '+') return {engine::kErrSignFirst, ""};
  if (std::count(text.begin(), text.end(), separator) > 1) return {engine::kErrTooManyDecimals, ""};
  std::string out(text);
  if (decimals > 0) {
    size_t at = out.find(separator);
    if (at == std::string::npos) {
      out += separator;
      out.append(static_cast<size_t>(decimals), '0');
    } else {
      // ".5" becomes "0.5" and "-.5" becomes "-0.5"; `at` moves along with the separator so the
      // digit count below stays right.
      if (at == 0) out.insert(0, "0"), ++at;
      else if (at == 1 && out[0] == '-') out.insert(1, "0"), ++at;
      const size_t digits = out.size() - at - 1;
      // Extra decimals are cut, not rounded: with two decimals "3.1" gives "3.10" and "3.149"
      // gives "3.14".
      if (digits < static_cast<size_t>(decimals)) out.append(static_cast<size_t>(decimals) - digits, '0');
      else out.resize(at + 1 + static_cast<size_t>(decimals));
    }
  }
  // Surplus characters go from the front, behind a minus sign: "-123.45" at width 6 becomes
  // "-23.45". A width of 0 or less sets no limit.
  if (static_cast<int>(out.size()) > width && width > 0) {
    const size_t keep = out[0] == '-' ? 1 : 0;
    out.erase(keep, out.size() - static_cast<size_t>(width));
  }
  return {0, out};
}

CheckResult check_date(std::string_view text, std::string_view format) {
  const CheckResult invalid{engine::kErrInvalidDate, std::string(format)};
  std::string date(text);
  if (text.size() < 8 && std::any_of(text.begin(), text.end(), is_date_separator)) {
    if (!complete_short_date(text, format, date)) return invalid;
  } else if (text.size() < 8) {
    return invalid;
  }
  const int day = two_digits(date, format.find('D'));
  const int month = two_digits(date, format.find('M'));
  const int year = two_digits(date, format.find('Y'));
  // The parser's answer "19800101" is taken as its sign of failure, so a text that really reads as
  // that day has to be recognised separately.
  const bool first_of_1980 = year == 80 && month == 1 && day == 1;
  if (!first_of_1980 && base::parse_date(date, format) == "19800101") return invalid;
  return {0, date};
}

}  // namespace kordin::editors
