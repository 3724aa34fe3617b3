// Julian day numbers (2440588 is 1970-01-01) as Gregorian ISO dates.
#pragma once

#include <cstdint>
#include <string>

namespace kordin_tool {

constexpr int kIsoDateLength = 10;

// Writes "1999-12-31" (kIsoDateLength characters, no terminator) for years 0 to 9999; false
// for a day outside them.
bool format_iso_date(int64_t julian_day, char* out);

// "1999-12-31"; empty outside the years 0 to 9999.
std::string iso_date_of_day(int64_t julian_day);

}  // namespace kordin_tool
