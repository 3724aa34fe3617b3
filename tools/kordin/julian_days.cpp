#include "julian_days.h"

namespace kordin_tool {

namespace {

void digits(int64_t value, int count, char* out) {
  for (int i = count - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
}

}  // namespace

bool format_iso_date(int64_t julian_day, char* out) {
  // The Gregorian calendar from the Julian day number (written out by hand: an export formats
  // one for every date it copies).
  const int64_t a = julian_day + 32044, b = (4 * a + 3) / 146097, c = a - 146097 * b / 4;
  const int64_t d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
  const int64_t day = e - (153 * m + 2) / 5 + 1, month = m + 3 - 12 * (m / 10), year = 100 * b + d - 4800 + m / 10;
  if (a < 0 || year < 0 || year > 9999) return false;
  digits(year, 4, out);
  out[4] = '-';
  digits(month, 2, out + 5);
  out[7] = '-';
  digits(day, 2, out + 8);
  return true;
}

std::string iso_date_of_day(int64_t julian_day) {
  char text[kIsoDateLength];
  return format_iso_date(julian_day, text) ? std::string(text, kIsoDateLength) : std::string();
}

}  // namespace kordin_tool
