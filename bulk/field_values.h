// A field's stored bytes read as a value: decimal numbers, dates, logicals and Visual FoxPro's
// binary types. Each returns false for a null: a blank field, or bytes that are no such value
// (overflow asterisks, damage).
#pragma once

#include <cstdint>
#include <string_view>

namespace kordin::bulk {

// The Julian day number of 1970-01-01.
constexpr int32_t kUnixEpochDay = 2440588;

// The bytes without blanks or NULs at either end (`left` false: at the right end only).
std::string_view trimmed(std::string_view bytes, bool left = true);

// "  12.50", "-3", ".5", "5.", "+5": digits with an optional sign and point.
bool decimal_as_double(std::string_view stored, double& value);
// As above, for a number without a fraction (a fraction of zeros allowed) of at most 18 digits.
bool decimal_as_int64(std::string_view stored, int64_t& value);

// CCYYMMDD as a Julian day number; blank, "00000000" or no real calendar date: false.
bool date_as_day(std::string_view stored, int32_t& day);

// T t Y y true, F f N n false; anything else (a blank, "?") false for null.
bool logical_value(std::string_view stored, uint8_t& value);

// Why a field of `type` whose bytes gave no value has none: KORDIN_BULK_BLANK (blanks, zeros
// of a date, "?" of a logical), KORDIN_BULK_OVERFLOW (a number of asterisks) or
// KORDIN_BULK_INVALID.
uint8_t missing_value(char type, std::string_view stored);

// Little-endian unsigned bytes.
uint64_t little_endian(std::string_view bytes);

// Visual FoxPro's date and time: a Julian day number and the milliseconds since midnight, as
// milliseconds since 1970-01-01; day 0 is null.
bool foxpro_timestamp(std::string_view stored, int64_t& milliseconds);

}  // namespace kordin::bulk
