#include "base/dates.h"

#include <cmath>
#include <cstdint>

namespace kordin::base {
namespace {

constexpr std::string_view kTemplate = "CCYYMMDD";
constexpr std::string_view kDefaultDate = "19800101";
constexpr std::string_view kBlankDate = "        ";
constexpr double kDaysPerYearInverse = 0.002737907006988508;  // 1 / 365.2425
constexpr int kLastYear = 9999;

// The integer value of a short slice, read as atoi reads it: leading blanks, an optional sign,
// digits up to the first other character.
int slice_value(const char* text, int length) {
  int i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int value = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

int month_length(int year, int month) {
  int days = kCumulativeDays[month] - kCumulativeDays[month - 1];
  return month == 2 && is_leap_year(year) ? days + 1 : days;
}

// Days from the start of year 1 to the start of `year` (year >= 1).
int64_t days_before_year(int64_t year) {
  int64_t y = year - 1;
  return 365 * y + y / 4 - y / 100 + y / 400;
}

void put_digits(char* out, int value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Output positions of each part of CCYYMMDD.
int part_start(char letter) {
  switch (letter) {
    case 'C':
      return 0;
    case 'Y':
      return 2;
    case 'M':
      return 4;
    case 'D':
      return 6;
    default:
      return -1;
  }
}

// The first run of three or more M in `format`: its start, or npos; `length` gets its length.
size_t month_name_run(std::string_view format, size_t& length) {
  for (size_t i = 0; i < format.size();) {
    size_t end = i;
    while (end < format.size() && format[end] == 'M') ++end;
    if (end - i >= 3) {
      length = end - i;
      return i;
    }
    i = end > i ? end : i + 1;
  }
  return std::string_view::npos;
}

// The month number whose name begins with the 3 characters of `text` at `start` (trailing
// blanks dropped, capitalised), as two digits; blanks when none does.
void read_month_name(std::string_view text, size_t start, char* month2) {
  std::string name;
  for (size_t i = start; i < start + 3; ++i) name += i < text.size() ? text[i] : ' ';
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name) c = ascii_lower(c);
  if (!name.empty()) name[0] = ascii_upper(name[0]);
  for (int month = 1; month <= 12; ++month) {
    if (kMonthNames[month].substr(0, name.size()) == name) {
      put_digits(month2, month, 2);
      return;
    }
  }
  month2[0] = month2[1] = ' ';
}

bool is_blank(const char* text8) { return std::string_view(text8, 8) == kBlankDate; }

}  // namespace

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int date_to_day(const char* text8, double& day) {
  int year = slice_value(text8, 4);
  int month = slice_value(text8 + 4, 2);
  int day_of_month = slice_value(text8 + 6, 2);
  if (year < 1000) {
    day = kEmptyDate;
    return kDateEmpty;
  }
  if (month < 1 || month > 12 || day_of_month < 1 || day_of_month > month_length(year, month)) {
    return kDateInvalid;
  }
  int day_of_year = kCumulativeDays[month - 1] + day_of_month;
  if (month > 2 && is_leap_year(year)) ++day_of_year;
  day = static_cast<double>(day_of_year + days_before_year(year) + kJulianYearOne);
  return kDateValid;
}

int day_to_date(double day, char* out8) {
  kBlankDate.copy(out8, 8);
  if (day == kEmptyDate) return 0;
  // Outside years 1..9999 the year has no 4 digits (and the conversion below would overflow):
  // such a day number cannot be placed in a month.
  double offset = std::trunc(day - kJulianYearOne);
  if (!(offset >= 1 && offset <= static_cast<double>(days_before_year(kLastYear + 1)))) {
    return -1;
  }
  int64_t n = static_cast<int64_t>(offset);
  int year = static_cast<int>(static_cast<double>(n) * kDaysPerYearInverse) + 1;
  int64_t r = n - days_before_year(year);
  if (r <= 0) {
    --year;
    r = n - days_before_year(year);
  }
  int year_length = is_leap_year(year) ? 366 : 365;
  if (r > year_length) {
    r -= year_length;
    ++year;
  }
  bool leap = is_leap_year(year);
  int month = 1;
  while (month <= 12 && kCumulativeDays[month] + (leap && r >= 60 ? 1 : 0) < r) ++month;
  if (month > 12) {
    return -1;
  }
  int day_of_month = static_cast<int>(r) - kCumulativeDays[month - 1] - (leap && month > 2 ? 1 : 0);
  put_digits(out8, year, 4);
  put_digits(out8 + 4, month, 2);
  put_digits(out8 + 6, day_of_month, 2);
  return 0;
}

std::string parse_date(std::string_view text, std::string_view format) {
  std::string out(kBlankDate);
  int used[4] = {0, 0, 0, 0};  // letters taken for C, Y, M, D
  for (size_t i = 0; i < format.size(); ++i) {
    int start = part_start(format[i]);
    if (start < 0) continue;
    int& count = used[start / 2];
    if (count < 2) out[static_cast<size_t>(start + count)] = i < text.size() ? text[i] : ' ';
    ++count;
  }
  if (out == kBlankDate) out = kDefaultDate;
  for (int part = 0; part < 4; ++part) {
    if (used[part] == 0) {
      out.replace(static_cast<size_t>(part * 2), 2, kDefaultDate.substr(part * 2, 2));
    }
  }
  size_t run_length = 0;
  size_t run = month_name_run(format, run_length);
  if (run != std::string_view::npos) read_month_name(text, run, &out[4]);
  double day = 0;
  if (date_to_day(out.data(), day) != kDateValid) return std::string(kDefaultDate);
  for (char& c : out) {
    if (c == ' ') c = '0';
  }
  // A blank after a digit becomes a zero only now ("1 " was read as 1, is written as 10), so
  // the final text is checked too: the result is always a valid date.
  if (date_to_day(out.data(), day) != kDateValid) return std::string(kDefaultDate);
  return out;
}

std::string format_date(const char* text8, std::string_view format) {
  std::string out(format);
  for (size_t i = 0; i < kTemplate.size();) {
    char letter = kTemplate[i];
    size_t at = format.find(letter);
    if (at == std::string_view::npos) {
      ++i;
      continue;
    }
    // The input's characters of this part go into the format's first run of the letter; a
    // run shorter than the part leaves the rest of the part to start over at the run's start.
    do {
      out[at++] = text8[i++];
    } while (i < kTemplate.size() && kTemplate[i] == letter && at < format.size() &&
             format[at] == letter);
  }
  size_t run_length = 0;
  size_t run = month_name_run(format, run_length);
  if (run != std::string_view::npos) {
    int month = slice_value(text8 + 4, 2);
    month = month < 1 ? 1 : (month > 12 ? 12 : month);
    std::string name(kMonthNames[static_cast<size_t>(month)]);
    name.resize(run_length, ' ');
    out.replace(run, run_length, name);
  }
  return out;
}

std::string date_format_text(const char* field8_or_null) {
  if (field8_or_null == nullptr || is_blank(field8_or_null)) return "01-Jan-1980";
  return format_date(field8_or_null, "DD-MMM-CCYY");
}

// Styles 0 to 5 and 7 lay the field out by a fixed format (a blank field gives the format's
// separators between blanks); every other style gives the field's 8 characters unchanged.
std::string date_string_text(const char* field8_or_null, int style) {
  static constexpr std::array<std::string_view, 8> kStyleFormats = {
      "MM/DD/YY", "YY.MM.DD", "DD/MM/YY", "DD/MM/YY", "DD.MM.YY", "DD-MM-YY", "", "DD-MM-YY"};
  bool blank = field8_or_null == nullptr || is_blank(field8_or_null);
  if (style < 0 || style > 7 || style == 6) {
    return blank ? std::string(kBlankDate) : std::string(field8_or_null, 8);
  }
  std::string_view format = kStyleFormats[static_cast<size_t>(style)];
  return format_date(blank ? kBlankDate.data() : field8_or_null, format);
}

}  // namespace kordin::base
