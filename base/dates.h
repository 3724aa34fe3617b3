// Dates: DBF date fields hold the 8 characters CCYYMMDD; the evaluator computes with Julian Day
// Numbers held in doubles. These are the conversions between the two, the reading of dates
// typed in a task's date format and the laying out of dates for display.
//
// A date format is a short pattern in which runs of C, Y, M and D stand for century, year,
// month and day digits (three or more M: the month's name); every other character is literal.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kordin::base {

// The empty date: sorts after every real date.
inline constexpr double kEmptyDate = 1e100;

// The day number of 1 January of year 1 (proleptic Gregorian) is kJulianYearOne + 1.
inline constexpr int kJulianYearOne = 1721425;

// Days before each month of a common year; entry m - 1 for month m, entry 12 the year's length.
inline constexpr std::array<int, 13> kCumulativeDays = {0,   31,  59,  90,  120, 151, 181,
                                                        212, 243, 273, 304, 334, 365};

// English month names, 9 characters blank padded; entry 0 is 9 blanks.
inline constexpr std::array<std::string_view, 13> kMonthNames = {
    "         ", "January  ", "February ", "March    ", "April    ", "May      ", "June     ",
    "July     ", "August   ", "September", "October  ", "November ", "December "};

// Results of date_to_day.
enum DateResult : int { kDateValid = 0, kDateInvalid = -1, kDateEmpty = -2 };

bool is_leap_year(int year);

// Reads the 8 bytes CCYYMMDD (no terminator needed). kDateValid sets `day`; a year below 1000
// (a blank date among them) gives kDateEmpty and sets `day` to kEmptyDate; a month or day out of
// range gives kDateInvalid and leaves `day` alone.
int date_to_day(const char* text8, double& day);

// Writes 8 bytes CCYYMMDD (8 blanks for kEmptyDate) into `out8`, no terminator. A day number
// that falls outside years 1 to 9999 (or is not a number) gives 8 blanks and -1, which the
// caller reports as error 990; returns 0 on success.
int day_to_date(double day, char* out8);

// Reads `text` laid out by `format` into CCYYMMDD. Never fails: text that is not a valid date
// gives "19800101".
std::string parse_date(std::string_view text, std::string_view format);

// Lays the 8 bytes CCYYMMDD out by `format`; the result is as long as the format.
std::string format_date(const char* text8, std::string_view format);

// A date field as DD-MMM-CCYY; "01-Jan-1980" for a blank field or none (null: the field is
// unknown or not a date).
std::string date_format_text(const char* field8_or_null);

// A date field in display style 0 to 7 (see date_string_text in dates.cpp); a blank field or
// none (null) gives the style's empty pattern.
std::string date_string_text(const char* field8_or_null, int style);

}  // namespace kordin::base
