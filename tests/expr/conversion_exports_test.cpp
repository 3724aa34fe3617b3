/*
 * Exercises the exported conversions between dates, numbers and texts on plain C buffers, with no
 * table open. Some results come back in a buffer of the engine and others are written into the
 * caller's own, so the tests check the returned address and the bytes around the text as well as
 * the text. Null pointers, zero or negative lengths and numbers out of range are among the cases.
 */
#include "expr/conversion_exports.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// KDSTR carries the address of the text as an integer. The copy keeps a result independent of what
// later calls write to the same buffer.
std::string c_text(KDSTR result) { return reinterpret_cast<const char*>(result); }

TEST(VbFormatDate, FormatsIntoTheEngineBuffer) {
  EXPECT_EQ(c_text(VBFORMATDATE("19930105", "DD-MMM-CCYY")), "05-Jan-1993");
  EXPECT_EQ(c_text(VBFORMATDATE("19930105", "MM/DD/YY")), "01/05/93");
  // A short date reads as padded with blanks; a missing format gives an empty text.
  EXPECT_EQ(c_text(VBFORMATDATE("1993", "CCYY/MM/DD")), "1993/  /  ");
  EXPECT_EQ(c_text(VBFORMATDATE(nullptr, "MM/DD/YY")), "  /  /  ");
  EXPECT_EQ(c_text(VBFORMATDATE("19930105", nullptr)), "");
  // The date buffer holds 129 characters and the terminator.
  std::string long_format = "DD" + std::string(200, '-');
  EXPECT_EQ(c_text(VBFORMATDATE("19930105", long_format.c_str())), "05" + std::string(127, '-'));
}

TEST(KdChrToInt, ReadsLeadingInteger) {
  struct Case {
    const char* text;
    int16_t length;
    int32_t expected;
  };
  const Case cases[] = {
      {"123", 3, 123},
      {"  -42x", 6, -42},
      {"\t+7", 3, 7},
      {"12345", 3, 123},
      {"12", 10, 12},  // stops at the terminator
      {"abc", 3, 0},
      {"", 5, 0},
      {"- 5", 3, 0},
      {"123", 0, 0},
      {"123", -1, 0},
      {"2147483647", 10, INT32_MAX},
      {"-2147483648", 11, INT32_MIN},
      {"2147483648", 10, INT32_MAX},  // saturates like strtol
      {"-99999999999999999999", 21, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KDCHRTOINT(c.text, c.length), c.expected) << c.text << " / " << c.length;
  }
  EXPECT_EQ(KDCHRTOINT(nullptr, 5), 0);
}

TEST(KdChrToInt, ReadsAtMost127Characters) {
  // 126 zeros and the 7 make exactly 127 characters. In the second text the 8 is the 128th and is
  // not read, otherwise the result would be 78.
  std::string text(126, '0');
  EXPECT_EQ(KDCHRTOINT((text + "7").c_str(), 200), 7);
  EXPECT_EQ(KDCHRTOINT((text + "78").c_str(), 200), 7);
}

TEST(KdLongToChr, FillsAndReturnsTheBuffer) {
  char buffer[6] = "#####";
  EXPECT_EQ(KDLONGTOCHR(-42, buffer, 5), reinterpret_cast<KDSTR>(buffer));
  EXPECT_STREQ(buffer, "  -42");
  // A negative width pads with zeros, and no terminator is written: 007 replaces the first three
  // characters of "  -42", and the old 42 stays behind it.
  EXPECT_STREQ(reinterpret_cast<const char*>(KDLONGTOCHR(7, buffer, -3)), "00742");
  EXPECT_EQ(KDLONGTOCHR(1, nullptr, 3), 0u);
}

TEST(KdBTrim, CutsTrailingBlanksAndZeroBytes) {
  struct Case {
    std::string before;
    int16_t count;
    std::string after;
  };
  const Case cases[] = {
      {std::string("AB  \0#####", 10), 10, std::string("AB\0\0\0#####", 10)},
      {"XXXXXXXXXX", 10, std::string("XXXXXXXXX\0", 10)},     // no zero byte: the last is cut
      {"A B  XXXX", 5, std::string("A B\0\0XXXX", 9)},        // bytes past count stay
      {std::string("A\0  ", 4), 4, std::string("A\0  ", 4)},  // the text ends at its zero
      {"    ", 4, std::string(4, '\0')},
      {"AB  ", 0, "AB  "},
      {"AB  ", -3, "AB  "},
  };
  for (const Case& c : cases) {
    // KDBTRIM works in place, so each case gets its own copy. Comparing whole strings also covers
    // the zero bytes and whatever lies behind them.
    std::string buffer = c.before;
    KDBTRIM(buffer.data(), c.count);
    EXPECT_EQ(buffer, c.after) << c.before << " / " << c.count;
  }
  KDBTRIM(nullptr, 5);
}

}  // namespace
