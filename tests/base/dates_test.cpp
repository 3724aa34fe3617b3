/*
 * Checks the conversion between eight-character dates and day numbers, and the reading and writing
 * of dates laid out by a format. Most tests run a table of cases and print the failing input, so a
 * new rule is usually one more row. The day numbers are pinned at known days first; a walk over
 * all four-digit years then proves that both directions agree. Blank dates and dates that cannot
 * exist are covered throughout, since each function has its own answer for them.
 */
#include "base/dates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace kordin::base {
namespace {

// The x's make any of the eight characters that day_to_date leaves unwritten show up in the
// comparison. The ninth byte keeps its terminator from the initializer.
std::string to_date(double day) {
  char out[9] = "xxxxxxxx";
  day_to_date(day, out);
  return out;
}

TEST(DateToDay, ValidInvalidAndEmptyDates) {
  struct Case {
    const char* text;
    int result;
    double day;
  };
  // The numbers are Julian day numbers: 20000101 is 2451545, and 20000229 lies 31 + 28 = 59 days
  // later at 2451604. 1900 is no leap year but 2000 is. A blank inside a month or day reads as 0,
  // so "1993 1 5" is 5 January, while a dash makes the date invalid. Years below 1000 count as
  // empty.
  const Case cases[] = {
      {"19930105", kDateValid, 2448993},    {"20000229", kDateValid, 2451604},
      {"20000101", kDateValid, 2451545},    {"00010101", kDateEmpty, kEmptyDate},
      {"19000229", kDateInvalid, 0},        {"19930229", kDateInvalid, 0},
      {"19960229", kDateValid, 2450143},    {"19931301", kDateInvalid, 0},
      {"19930001", kDateInvalid, 0},        {"19930100", kDateInvalid, 0},
      {"19930431", kDateInvalid, 0},        {"19931231", kDateValid, 2449353},
      {"        ", kDateEmpty, kEmptyDate}, {"0999 231", kDateEmpty, kEmptyDate},
      {"1993 1 5", kDateValid, 2448993},    {"1993-1 5", kDateInvalid, 0},
      {"10000101", kDateValid, 2086303},    {"99991231", kDateValid, 5373484},
  };
  for (const Case& c : cases) {
    double day = 0;
    EXPECT_EQ(date_to_day(c.text, day), c.result) << c.text;
    EXPECT_EQ(day, c.day) << c.text;
  }
}

TEST(DayToDate, KnownDaysAndEmptyDate) {
  EXPECT_EQ(to_date(2448993), "19930105");
  EXPECT_EQ(to_date(2448993.75), "19930105");  // the fraction is cut
  EXPECT_EQ(to_date(2451604), "20000229");
  EXPECT_EQ(to_date(2451605), "20000301");
  EXPECT_EQ(to_date(2449353), "19931231");
  // The first day that has a date. The way back differs: date_to_day takes "00010101" as the empty
  // date.
  EXPECT_EQ(to_date(1721426), "00010101");
  EXPECT_EQ(to_date(kEmptyDate), "        ");
}

TEST(DayToDate, DaysWithoutAFourDigitYearGiveBlanksAndFail) {
  // 1721425 is the day before 00010101 and 5373485 the day after 99991231, so both ends of the
  // range are tested exactly. NaN fails every comparison and would slip through a check that only
  // asks whether the day is too small or too large.
  const double bad[] = {1721425,
                        0,
                        -5,
                        5373485,
                        1e9,
                        2e100,
                        std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()};
  for (double day : bad) {
    char out[9] = "xxxxxxxx";
    EXPECT_EQ(day_to_date(day, out), -1) << day;
    // Failure still overwrites the whole buffer, so a caller that ignores the result sees an empty
    // date and not old text.
    EXPECT_STREQ(out, "        ") << day;
  }
}

// Every day of years 1000 to 9999 goes to a date and back, and consecutive days give
// consecutive dates (increasing texts).
TEST(DayToDate, RoundTripsEveryDayOfFourDigitYears) {
  double first = 0;
  double last = 0;
  ASSERT_EQ(date_to_day("10000101", first), kDateValid);
  ASSERT_EQ(date_to_day("99991231", last), kDateValid);
  // Zero bytes sort below every digit, so the first day passes the increasing-text check too.
  char previous[8] = {};
  for (double day = first; day <= last; ++day) {
    // Exactly eight bytes without a terminator: day_to_date may write no ninth byte and
    // date_to_day may read none.
    char out[8];
    double back = 0;
    // The order matters, since day_to_date fills the buffer that the later conditions read.
    // Comparing bytes works because year, month and day stand in falling weight.
    bool ok = day_to_date(day, out) == 0 && date_to_day(out, back) == kDateValid && back == day &&
              std::memcmp(previous, out, 8) < 0;
    // The loop covers 3,287,182 days, so it tests a plain bool and stops at the first bad day
    // instead of running several assertions for each.
    if (!ok) FAIL() << "day " << day << " gives " << std::string(out, 8);
    std::memcpy(previous, out, 8);
  }
}

TEST(ParseDate, ReadsTextLaidOutByTheFormat) {
  struct Case {
    const char* format;
    const char* text;
    const char* expected;
  };
  // Text that gives no real date falls back to 19800101. A part that the format does not name
  // takes its value from that same date: "07" read by "MM" gives 19800701. A two-digit year here
  // lands in the 1900s, and month names match without regard to case.
  const Case cases[] = {
      {"MM/DD/YY", "13/45/93", "19800101"},
      {"MM/DD/YY", "01/05/93", "19930105"},
      {"MM/DD/YY", "  /  /  ", "19800101"},
      {"MM/DD/YY", "", "19800101"},
      {"MM/DD/YY", "02/29/92", "19920229"},
      {"MM/DD/YY", "02/29/93", "19800101"},
      {"MM/DD/YY", " 1/ 5/93", "19930105"},
      {"MM/DD/YY", "12/3 /93", "19931230"},  // a blank after a digit reads as 0
      {"MM/DD/YY", "02/3 /93", "19800101"},  // ... and 30 February is no date
      {"MM/DD/YY", "01/05", "19800101"},     // a missing year is no year
      {"DD.MM.YY", "29.02.92", "19920229"},
      {"YY.MM.DD", "93.01.05", "19930105"},
      {"DD-MM-YY", "31-12-99", "19991231"},
      {"CCYYMMDD", "20240315", "20240315"},
      {"CCYYMMDD", "09990315", "19800101"},  // year below 1000
      {"DD/MM", "05/03", "19800305"},        // century and year default to 1980
      {"MM", "07", "19800701"},
      {"YYYYMMDD", "93xx1205", "19931205"},  // further letters of a part are ignored
      {"DD-MMM-CCYY", "05-Jan-1993", "19930105"},
      {"DD-MMM-CCYY", "05-DEC-1993", "19931205"},
      {"DD-MMM-CCYY", "05-sep-1993", "19930905"},
      {"DD-MMM-CCYY", "05-Ju -1993", "19930605"},  // the first month that begins so
      {"DD-MMM-CCYY", "05-Xyz-1993", "19800101"},
      {"DD-MMM-CCYY", "31-Feb-1993", "19800101"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_date(c.text, c.format), c.expected) << c.format << " / " << c.text;
  }
}

TEST(FormatDate, LaysDatesOutByTheFormat) {
  struct Case {
    const char* date;
    const char* format;
    const char* expected;
  };
  // Three or more M's give the month's name, cut or padded to the length of the run: "MMMM" gives
  // "Sept" and twelve give "December" with four blanks. Characters that are no date part are
  // copied, so a blank date keeps its separators.
  const Case cases[] = {
      {"19930105", "MM/DD/YY", "01/05/93"},
      {"19930105", "DD.MM.YY", "05.01.93"},
      {"19930105", "YY.MM.DD", "93.01.05"},
      {"19930105", "DD-MMM-CCYY", "05-Jan-1993"},
      {"19930105", "CCYYMMDD", "19930105"},
      {"19931205", "DD-MMM-CCYY", "05-Dec-1993"},
      {"19931205", "MMMMMMMMMMMM", "December    "},
      {"19930905", "MMMM DD, CCYY", "Sept 05, 1993"},
      {"19930905", "MMMMMMMMM", "September"},
      {"19930005", "MMM", "Jan"},  // months out of range take the nearest name
      {"19931305", "MMM", "Dec"},
      {"1993AB05", "MMM", "Jan"},
      {"19930105", "on DD/MM", "on 05/01"},
      {"        ", "MM/DD/YY", "  /  /  "},
      {"19930105", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_date(c.date, c.format), c.expected) << c.date << " / " << c.format;
  }
}

TEST(DateFieldTexts, FormatAndStyles) {
  // An empty or null date becomes 1 January 1980 here, whereas date_string_text below keeps it
  // blank.
  EXPECT_EQ(date_format_text("19931205"), "05-Dec-1993");
  EXPECT_EQ(date_format_text("        "), "01-Jan-1980");
  EXPECT_EQ(date_format_text(nullptr), "01-Jan-1980");

  struct Case {
    int style;
    const char* filled;
    const char* empty;
  };
  // Styles 8 and -1 give the plain eight digits just as 6 does, and an empty date then gives eight
  // blanks.
  const Case cases[] = {
      {0, "01/05/93", "  /  /  "},  {1, "93.01.05", "  .  .  "}, {2, "05/01/93", "  /  /  "},
      {3, "05/01/93", "  /  /  "},  {4, "05.01.93", "  .  .  "}, {5, "05-01-93", "  -  -  "},
      {6, "19930105", "        "},  {7, "05-01-93", "  -  -  "}, {8, "19930105", "        "},
      {-1, "19930105", "        "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_string_text("19930105", c.style), c.filled) << c.style;
    EXPECT_EQ(date_string_text("        ", c.style), c.empty) << c.style;
    EXPECT_EQ(date_string_text(nullptr, c.style), c.empty) << c.style;
  }
}

}  // namespace
}  // namespace kordin::base
