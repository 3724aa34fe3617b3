// The focus-loss checks of formatted controls, as text in and text out.
#include "editors/format_checks.h"

#include <gtest/gtest.h>

namespace {

using kordin::editors::check_date;
using kordin::editors::check_number;

// Feeds check_number and check_date tables of input text and compares the error number and the
// text that come back. An error of 0 means the input was accepted and the text is its laid-out
// form. Each case carries a name, which serves both as the test's name and in failure messages.
struct NumberCase {
  const char* name;
  const char* text;
  int width, decimals;
  int error;
  const char* result;
};

// Found by GoogleTest through the argument's type; without it a failure would show the raw bytes
// of the case.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }

class NumberCheck : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberCheck, LaysTheNumberOutOrReports) {
  const NumberCase c = GetParam();
  // The decimal separator is passed in, and every case here uses a point.
  const auto r = check_number(c.text, c.width, c.decimals, '.');
  EXPECT_EQ(r.error, c.error);
  EXPECT_EQ(r.text, c.result);
}

// Decimals are cut, not rounded, and missing ones are filled with zeros. When the result is too
// wide, leading digits go and the sign stays: -12345.50 has nine characters, so for width 6 it
// loses 123 and becomes -45.50. A refused number gives back empty text.
INSTANTIATE_TEST_SUITE_P(
    Format, NumberCheck,
    ::testing::Values(NumberCase{"LeadingSeparator", ".5", 8, 2, 0, "0.50"},
                      NumberCase{"NegativeLeadingSeparator", "-.5", 8, 2, 0, "-0.50"},
                      NumberCase{"NoSeparator", "12", 8, 2, 0, "12.00"},
                      NumberCase{"CutsDecimals", "1.2345", 8, 2, 0, "1.23"},
                      NumberCase{"NoDecimals", "42", 5, 0, 0, "42"},
                      NumberCase{"TooWideKeepsTheSign", "-12345.5", 6, 2, 0, "-45.50"},
                      NumberCase{"SignNotFirst", "12-3", 8, 2, 1630, ""},
                      NumberCase{"TwoSigns", "-1-", 8, 2, 2010, ""},
                      NumberCase{"PlusAndMinus", "+1-", 8, 2, 2010, ""},
                      NumberCase{"TwoSeparators", "1.2.3", 8, 2, 2004, ""}),
    [](const ::testing::TestParamInfo<NumberCase>& param) { return std::string(param.param.name); });

struct DateCase {
  const char* name;
  const char* text;
  const char* format;
  int error;
  const char* result;
};

void PrintTo(const DateCase& c, std::ostream* out) { *out << c.name; }

class DateCheck : public ::testing::TestWithParam<DateCase> {};

// On an error the text that comes back is the format itself, not the input.
TEST_P(DateCheck, CompletesTheDateOrReports) {
  const DateCase c = GetParam();
  const auto r = check_date(c.text, c.format);
  EXPECT_EQ(r.error, c.error);
  EXPECT_EQ(r.text, c.result);
}

// The format decides the order of the parts and the separators of the result, whatever separators
// were typed: 3-4-5 under DD/MM/YY gives 03/04/05. Parts of one digit get a leading zero. February
// 30, a single part and letters all report 936.
INSTANTIATE_TEST_SUITE_P(
    Format, DateCheck,
    ::testing::Values(DateCase{"ShortParts", "1/2/93", "MM/DD/YY", 0, "01/02/93"},
                      DateCase{"DayFirstFormat", "31.12.99", "DD.MM.YY", 0, "31.12.99"},
                      DateCase{"OtherSeparators", "3-4-5", "DD/MM/YY", 0, "03/04/05"},
                      DateCase{"FirstOf1980IsADate", "01/01/80", "MM/DD/YY", 0, "01/01/80"},
                      DateCase{"NoSuchDay", "2/30/93", "MM/DD/YY", 936, "MM/DD/YY"},
                      DateCase{"OnePart", "12", "MM/DD/YY", 936, "MM/DD/YY"},
                      DateCase{"Letters", "ab/cd/ef", "MM/DD/YY", 936, "MM/DD/YY"}),
    [](const ::testing::TestParamInfo<DateCase>& param) { return std::string(param.param.name); });

}  // namespace
