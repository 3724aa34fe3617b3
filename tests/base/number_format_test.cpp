/*
 * Checks how numbers become texts of a fixed width: format_number for doubles and digits for
 * 32-bit integers. Both align to the right and fill the whole width with asterisks when the number
 * does not fit. They differ in how they deliver: format_number returns a string, while digits
 * writes bare bytes into the caller's buffer, which is why its tests surround the result with
 * marker characters.
 */
#include "base/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <string>

namespace kordin::base {
namespace {

TEST(FormatNumber, FixedWidthTexts) {
  struct Case {
    double value;
    int width;
    int decimals;
    const char* expected;
  };
  // The zero before the point is dropped when there is no room for it. Decimals are cut to the
  // width less one for the point, so 0.25 in width 3 keeps two of the five asked for, and 5 then
  // has no place for its integer digit. Negative decimals count as none. Large values show their
  // shortest exact digits followed by zeros, hence the final 80 in the last row.
  const Case cases[] = {
      {3.14159, 6, 2, "  3.14"}, {-3.5, 6, 1, "  -3.5"},
      {0.5, 5, 2, " 0.50"},      {1234, 3, 0, "***"},
      {-123, 3, 0, "***"},       {123, 3, 0, "123"},
      {-12, 3, 0, "-12"},        {0, 4, 0, "   0"},
      {0, 5, 2, " 0.00"},        {-0.0, 4, 1, " 0.0"},
      {0.07, 6, 3, " 0.070"},                               // leading zeros of the decimals
      {0.001, 6, 2, "  0.00"},   {-0.001, 6, 2, "  0.00"},  // rounds to zero: no sign
      {1e-300, 5, 2, " 0.00"},   {-0.5, 3, 1, "-.5"},  // one integer position: the sign takes it
      {0.5, 2, 1, ".5"},                               // no integer position
      {-0.5, 2, 1, "**"},        {5, -4, 0, "   5"},   // the width's sign is dropped
      {3.7, 4, -2, "   4"},      {1, 20, 18, "   1.000000000000000"},  // at most 15 decimals
      {0.25, 3, 5, ".25"},  // fewer decimals than the width
      {5, 3, 5, "***"},          {123456789012345678.0, 20, 0, "  123456789012345680"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_number(c.value, c.width, c.decimals), c.expected)
        << c.value << " in " << c.width << "," << c.decimals;
  }
}

// Halves round away from zero on the value's shortest decimal text, whatever its binary value.
TEST(FormatNumber, RoundsDecimalHalvesAwayFromZero) {
  struct Case {
    double value;
    int width;
    int decimals;
    const char* expected;
  };
  // 1.005 is stored slightly below its decimal value, so rounding the binary number would give
  // 1.00. Rounding can also add a digit: 999.96 becomes 1000.0, six characters for a width of
  // five.
  const Case cases[] = {
      {0.125, 5, 2, " 0.13"},  {1.005, 5, 2, " 1.01"},  {2.675, 5, 2, " 2.68"},
      {-2.675, 5, 2, "-2.68"}, {-0.5, 4, 0, "  -1"},    {0.5, 2, 0, " 1"},
      {2.5, 3, 0, "  3"},      {0.05, 5, 1, "  0.1"},   {0.049, 5, 1, "  0.0"},
      {9.96, 5, 1, " 10.0"},   {999.96, 5, 1, "*****"}, {99.5, 3, 0, "100"},
      {0.15, 4, 1, " 0.2"},    {1.45, 4, 1, " 1.5"},    {-99.5, 3, 0, "***"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_number(c.value, c.width, c.decimals), c.expected)
        << c.value << " in " << c.width << "," << c.decimals;
  }
}

TEST(FormatNumber, NonNumbersAndHugeValuesGiveAsterisks) {
  // 1e20 has 21 digits and simply does not fit in ten; the values that are no finite number get
  // the same answer.
  const double bad[] = {1e20,
                        -1e20,
                        1e300,
                        std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (double value : bad) EXPECT_EQ(format_number(value, 10, 0), "**********") << value;
}

TEST(FormatNumber, WidthIsCappedAt128) {
  EXPECT_EQ(format_number(1, 0, 0), "");
  EXPECT_EQ(format_number(1, 1000, 2).size(), 128u);
  EXPECT_EQ(format_number(1, -200, 0).size(), 128u);
  // INT_MIN has no positive counterpart in an int, so the sign cannot be dropped by plain
  // negation.
  EXPECT_EQ(format_number(1, INT_MIN, 0).size(), 128u);
  // 1e100 has 101 integer digits and fits the widest text.
  EXPECT_EQ(format_number(1e100, 128, 0), std::string(27, ' ') + "1" + std::string(100, '0'));
  EXPECT_EQ(format_number(1, 128, 3), std::string(123, ' ') + "1.000");
}

TEST(Digits, IntegerTexts) {
  struct Case {
    int32_t value;
    int count;
    const char* expected;
  };
  // A negative count asks for leading zeros in that many places, so 7 in -3 gives "007". A
  // negative number has no such form and gives asterisks even where it would fit.
  const Case cases[] = {
      {-42, 5, "  -42"},
      {-42, 2, "**"},
      {-42, -5, "*****"},
      {7, -3, "007"},
      {7, 3, "  7"},
      {0, 3, "  0"},
      {0, -2, "00"},
      {345, 3, "345"},
      {12345, 3, "***"},
      {12345, -3, "***"},
      {-5, 2, "-5"},
      {-5, 1, "*"},
      {INT32_MIN, 11, "-2147483648"},
      {INT32_MIN, 10, "**********"},
      {INT32_MAX, -10, "2147483647"},
      {INT32_MAX, 12, "  2147483647"},
  };
  for (const Case& c : cases) {
    char buffer[16];
    // Each expected text is as long as its count, at most 12, so a marker always remains behind
    // the result.
    std::memset(buffer, '#', sizeof buffer);
    digits(c.value, buffer, c.count);
    size_t n = std::strlen(c.expected);
    EXPECT_EQ(std::string(buffer, n), c.expected) << c.value << " in " << c.count;
    // Only |count| bytes are written: no terminator.
    EXPECT_EQ(buffer[n], '#') << c.value << " in " << c.count;
  }
}

TEST(Digits, ZeroCountWritesNothing) {
  char buffer[2] = {'#', '#'};
  digits(5, buffer, 0);
  EXPECT_EQ(buffer[0], '#');
}

}  // namespace
}  // namespace kordin::base
