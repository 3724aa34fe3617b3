#include "bulk/field_values.h"

#include <charconv>
#include <cstring>

#include "base/dates.h"
#include "kordin_bulk.h"

namespace kordin::bulk {

namespace {

constexpr size_t kMostInt64Digits = 18;
constexpr int64_t kMillisecondsPerDay = 86400000;

bool all_digits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Powers of ten a double holds exactly: a mantissa of up to 15 digits divided by one of them is
// the correctly rounded value, as from_chars would give it.
constexpr double kExactPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr size_t kExactDigits = 15;

// The number's parts: its sign, the digits before the point and after it.
struct DecimalParts {
  bool negative = false;
  std::string_view whole, fraction;
};

bool split_decimal(std::string_view stored, DecimalParts& parts) {
  std::string_view text = trimmed(stored);
  if (text.empty()) return false;
  if (text.front() == '-' || text.front() == '+') {
    parts.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const size_t point = text.find('.');
  parts.whole = text.substr(0, point);
  parts.fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  return all_digits(parts.whole) && all_digits(parts.fraction) && !(parts.whole.empty() && parts.fraction.empty());
}

// True when the last eight bytes are blanks or NULs (the two bytes 0xDF masks to zero).
bool ends_in_eight_blanks(std::string_view bytes) {
  constexpr uint64_t kNotBlank = 0xDFDFDFDFDFDFDFDFu;
  uint64_t word = 0;
  if (bytes.size() < sizeof word) return false;
  std::memcpy(&word, bytes.data() + bytes.size() - sizeof word, sizeof word);
  return (word & kNotBlank) == 0;
}

}  // namespace

std::string_view trimmed(std::string_view bytes, bool left) {
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  // Text fields end in long runs of blanks: eight bytes at a time first.
  while (ends_in_eight_blanks(bytes)) bytes.remove_suffix(8);
  while (!bytes.empty() && blank(bytes.back())) bytes.remove_suffix(1);
  while (left && !bytes.empty() && blank(bytes.front())) bytes.remove_prefix(1);
  return bytes;
}

bool decimal_as_double(std::string_view stored, double& value) {
  DecimalParts parts;
  if (!split_decimal(stored, parts)) return false;
  if (parts.whole.size() + parts.fraction.size() <= kExactDigits) {
    int64_t mantissa = 0;
    for (const char c : parts.whole) mantissa = mantissa * 10 + (c - '0');
    for (const char c : parts.fraction) mantissa = mantissa * 10 + (c - '0');
    value = static_cast<double>(mantissa) / kExactPowers[parts.fraction.size()];
  } else {
    // The digits and point as from_chars reads them: "12.50", "0.5", "5.0".
    char text[256];
    const size_t length = parts.whole.size() + 2 + parts.fraction.size() + 1;
    if (length >= sizeof text) return false;
    size_t at = 0;
    for (const char c : parts.whole) text[at++] = c;
    if (parts.whole.empty()) text[at++] = '0';
    text[at++] = '.';
    for (const char c : parts.fraction) text[at++] = c;
    if (parts.fraction.empty()) text[at++] = '0';
    if (std::from_chars(text, text + at, value).ec != std::errc()) return false;
  }
  if (parts.negative) value = -value;
  return true;
}

bool decimal_as_int64(std::string_view stored, int64_t& value) {
  DecimalParts parts;
  if (!split_decimal(stored, parts) || parts.fraction.find_first_not_of('0') != std::string_view::npos) return false;
  while (parts.whole.size() > 1 && parts.whole.front() == '0') parts.whole.remove_prefix(1);
  if (parts.whole.size() > kMostInt64Digits) return false;
  int64_t number = 0;
  for (const char c : parts.whole) number = number * 10 + (c - '0');
  value = parts.negative ? -number : number;
  return true;
}

bool date_as_day(std::string_view stored, int32_t& day) {
  const std::string_view text = trimmed(stored);
  if (text.size() != 8 || !all_digits(text)) return false;
  double julian = 0;
  if (base::date_to_day(text.data(), julian) != base::kDateValid) return false;
  day = static_cast<int32_t>(julian);
  return true;
}

bool logical_value(std::string_view stored, uint8_t& value) {
  const char c = stored.empty() ? ' ' : stored[0];
  if (c == 'T' || c == 't' || c == 'Y' || c == 'y') {
    value = 1;
    return true;
  }
  if (c == 'F' || c == 'f' || c == 'N' || c == 'n') {
    value = 0;
    return true;
  }
  return false;
}

uint8_t missing_value(char type, std::string_view stored) {
  const std::string_view text = trimmed(stored);
  if (text.empty()) return KORDIN_BULK_BLANK;
  const auto only = [text](char c) { return text.find_first_not_of(c) == std::string_view::npos; };
  switch (type) {
    case 'N':
    case 'F':
      return only('*') ? KORDIN_BULK_OVERFLOW : KORDIN_BULK_INVALID;
    case 'D':
      return only('0') ? KORDIN_BULK_BLANK : KORDIN_BULK_INVALID;
    case 'L':
      return text == "?" ? KORDIN_BULK_BLANK : KORDIN_BULK_INVALID;
    default:
      return KORDIN_BULK_INVALID;
  }
}

uint64_t little_endian(std::string_view bytes) {
  uint64_t value = 0;
  for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

bool foxpro_timestamp(std::string_view stored, int64_t& milliseconds) {
  if (stored.size() != 8) return false;
  const auto day = static_cast<int32_t>(little_endian(stored.substr(0, 4)));
  if (day == 0) return false;
  const auto time = static_cast<int32_t>(little_endian(stored.substr(4, 4)));
  milliseconds = (static_cast<int64_t>(day) - kUnixEpochDay) * kMillisecondsPerDay + time;
  return true;
}

}  // namespace kordin::bulk
