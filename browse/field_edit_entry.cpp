#include "browse/field_edit_entry.h"

#include <algorithm>

#include "engine/error_numbers.h"
#include "base/dates.h"

namespace kordin::browse {

namespace {

constexpr std::string_view kDateCharacters = " 0123456789/.-";
constexpr std::string_view kLogicalCharacters = "ynYNtfTF";
constexpr std::string_view kNumberCharacters = "0123456789,.-+";

bool all_in(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

int two_digits(std::string_view text, size_t at) {
  // A non-digit counts as -100, so one in either place makes the result negative: "9x" gives 90 -
  // 100 = -10. The range checks of valid_date then refuse it without a test of their own.
  const auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -100; };
  return digit(at) * 10 + digit(at + 1);
}

bool date_letter(char c) { return c == 'C' || c == 'Y' || c == 'M' || c == 'D'; }

int days_in_month(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month indexes the table directly, so it must already be known to be 1 to 12, as valid_date
  // makes sure.
  return month == 2 && base::is_leap_year(year) ? 29 : kDays[month - 1];
}

// The text has the format's shape (as long, one of "/.-" wherever the format has no date
// letter: "12/31/99" for "MM/DD/YY") and names a real day. Month and day come from the
// format's "MM" and "DD", the year from its "YY", with the century from "CC" when it has one
// ("MM/DD/CCYY" takes 12/31/1999), else 19.
bool valid_date(std::string_view text, std::string_view format) {
  if (text.size() != format.size()) return false;
  const auto separator = [](char c) { return c == '/' || c == '.' || c == '-'; };
  for (size_t i = 0; i < format.size(); ++i) {
    if (!date_letter(format[i]) && !separator(text[i])) return false;
  }
  const size_t month_at = format.find("MM"), day_at = format.find("DD"), year_at = format.find("YY");
  if (month_at == std::string_view::npos || day_at == std::string_view::npos || year_at == std::string_view::npos) {
    return false;
  }
  const size_t century_at = format.find("CC");
  const int century = century_at == std::string_view::npos ? 19 : two_digits(text, century_at);
  const int month = two_digits(text, month_at);
  const int day = two_digits(text, day_at);
  const int year = two_digits(text, year_at);
  if (month < 1 || month > 12 || day < 1 || year < 0 || century < 0) return false;
  return day <= days_in_month(month, century * 100 + year);
}

// The date format with its digit places blanked: the look of a blank date.
std::string blank_pattern(std::string_view format) {
  std::string pattern(format);
  for (char& c : pattern) {
    if (date_letter(c)) c = ' ';
  }
  return pattern;
}

}  // namespace

std::string initial_text(char type, std::string_view bytes, int decimals,
                         std::string_view date_format) {
  switch (type) {
    case 'C': {
      const size_t end = bytes.find_last_not_of(' ');
      return end == std::string_view::npos ? std::string() : std::string(bytes.substr(0, end + 1));
    }
    case 'D': {
      const std::string date(bytes.substr(0, 8));
      return base::format_date(date.c_str(), date_format);
    }
    case 'L': return std::string(bytes.substr(0, 1));
    case 'N': {
      const size_t start = bytes.find_first_not_of(' ');
      if (start != std::string_view::npos) return std::string(bytes.substr(start));
      return decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
    }
    default: return std::string(bytes);
  }
}

int keystroke_error(char type, std::string_view text) {
  switch (type) {
    case 'D': return all_in(text, kDateCharacters) ? 0 : engine::kErrInvalidDate;
    case 'L': return all_in(text, kLogicalCharacters) ? 0 : engine::kErrLogicalValuesOnly;
    case 'N': return all_in(text, kNumberCharacters) ? 0 : engine::kErrNumbersOnly;
    default: return 0;
  }
}

EntryCheck check_entry(char type, std::string_view text, std::string_view date_format) {
  EntryCheck check{0, std::string(text)};
  switch (type) {
    case 'D':
      // Empty is tested first because text[0] is read further down. A leading blank then counts as
      // a blank date and skips valid_date; with DD.MM.YY the text becomes blanks around the two
      // dots.
      if (text.empty()) {
        check.text = "  /  /  ";
      } else if (!all_in(text, kDateCharacters)) {
        check.error = engine::kErrInvalidDate;
      } else if (text[0] == ' ') {
        check.text = blank_pattern(date_format);
      } else if (!valid_date(text, date_format)) {
        check.error = engine::kErrInvalidDate;
      }
      break;
    case 'L':
      if (!all_in(text, kLogicalCharacters)) check.error = engine::kErrLogicalValuesOnly;
      break;
    case 'N': {
      const auto count = [&](std::string_view set) {
        return std::count_if(text.begin(), text.end(),
                             [&](char c) { return set.find(c) != std::string_view::npos; });
      };
      const size_t sign = text.find_first_of("-+");
      // The first failing test decides the message: "1-2-" reports its two signs, while "5-"
      // passes that test and fails the next with its sign at position 1. Without a sign the
      // position is npos, which is no error.
      if (!all_in(text, kNumberCharacters)) check.error = engine::kErrNumbersOnly;
      else if (count("-+") > 1) check.error = engine::kErrTooManySigns;
      else if (sign != std::string_view::npos && sign != 0) check.error = engine::kErrSignFirst;
      else if (count(".,") > 1) check.error = engine::kErrTooManyDecimals;
      break;
    }
    default: break;
  }
  return check;
}

std::string stored_number(std::string_view entry, int width, int decimals) {
  if (width <= 0) return std::string();
  std::string text(entry);
  const size_t plus = text.find('+');
  if (plus != std::string::npos) text[plus] = ' ';
  const size_t separator = text.find_first_of(".,");
  std::string out(static_cast<size_t>(width), ' ');
  // The result starts as a right-aligned zero and the entry is written over it, so an empty entry
  // stores 0, or 0.00 with two decimals.
  out.back() = '0';
  int integer_end = width - 1;
  // A decimal part needs room for a digit and the point before it: width 4 with 2 decimals just
  // fits as 0.00, while width 3 falls back to whole numbers.
  if (decimals > 0 && width - decimals - 2 >= 0) {
    const int point = width - decimals - 1;
    out[static_cast<size_t>(point)] = '.';
    out[static_cast<size_t>(point - 1)] = '0';
    std::fill(out.begin() + point + 1, out.end(), '0');
    if (separator != std::string::npos) {
      const std::string_view after = std::string_view(text).substr(separator + 1);
      for (size_t i = 0; i < after.size() && point + 1 + static_cast<int>(i) < width; ++i) {
        out[static_cast<size_t>(point + 1) + i] = after[i];
      }
    }
    integer_end = point - 1;
  }
  const std::string_view integer = std::string_view(text).substr(0, separator);
  int at = integer_end;
  // Copies from the right, so that overflow loses the leading digits. With 2 decimals, "-12,5" in
  // width 8 becomes "  -12.50" and "1234.567" in width 6 becomes "234.56".
  for (auto c = integer.rbegin(); c != integer.rend() && at >= 0; ++c, --at) {
    out[static_cast<size_t>(at)] = *c;
  }
  return out;
}

std::string stored_date(std::string_view text, std::string_view date_format) {
  // A blank date still holds its separators, so the missing digits are what marks it; it never
  // reaches parse_date.
  if (text.find_first_of("0123456789") == std::string_view::npos) return std::string(8, ' ');
  return base::parse_date(text, date_format);
}

}  // namespace kordin::browse
