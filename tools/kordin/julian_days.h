// Julian day numbers (2440588 is 1970-01-01) as Gregorian ISO dates.
#pragma once

#include <cstdint>
#include <string>

namespace kordin_tool {

// "1999-12-31".
std::string iso_date_of_day(int64_t julian_day);

}  // namespace kordin_tool
