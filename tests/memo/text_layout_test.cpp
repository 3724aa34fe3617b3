// Word wrap and soft returns.
#include <gtest/gtest.h>

#include "memo/text_layout.h"
#include "tests/memo/memo_fixture.h"

namespace kordin::testing {
namespace {

struct WrapCase {
  const char* name;
  std::string text;
  int width;
  std::string wrapped;
};
void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class WordWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WordWrapTest, BreaksLinesByTheRule) {
  EXPECT_EQ(GetParam().wrapped, memo::word_wrap(GetParam().text, GetParam().width));
}

const std::string kForty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";

INSTANTIATE_TEST_SUITE_P(
    Cases, WordWrapTest,
    ::testing::Values(
        WrapCase{"ShortTextUnchanged", "one two three", 30, "one two three"},
        WrapCase{"NarrowWidthUnchanged", "one two three four", 9, "one two three four"},
        // A word longer than the width fills width + 1 characters per line.
        WrapCase{"LongWordTakesWidthPlusOne", kForty, 30,
                 kForty.substr(0, 31) + "\r\n" + kForty.substr(31)},
        // The break is the last blank, which is left out.
        WrapCase{"BreaksAtTheLastBlank", "aaaa bbbb cccc dddd", 12, "aaaa bbbb\r\ncccc dddd"},
        // A blank just past the width is the break itself.
        WrapCase{"BlankJustPastTheWidth", "aaaaaaaaaa bbb", 10, "aaaaaaaaaa\r\nbbb"},
        // A line's own line end is kept and gets no second one.
        WrapCase{"OwnLineEndKept", "first\r\nsecond line here", 10,
                 "first\r\nsecond\r\nline here"},
        WrapCase{"EmptyLines", "a\r\n\r\nb", 10, "a\r\n\r\nb"},
        // A line that ends the text gets no line end.
        WrapCase{"LongWordEndsTheText", "aaaaaaaaaab", 10, "aaaaaaaaaab"},
        WrapCase{"TrailingReturn", "abc\r", 10, "abc\r"}));

TEST(SoftReturnTest, EachPairBecomesOneBlank) {
  std::string text = "a\x8D\nb\x8D\x8D\nc\x8D";
  memo::replace_soft_returns(text);
  EXPECT_EQ("a b\x8D c\x8D", text);
}

using MemoReadWrapTest = MemoTest;

TEST_F(MemoReadWrapTest, MemoReadWrapsAtTheWidth) {
  open_memo_table(1);
  const std::string text = "The quick brown fox jumps over the lazy dog and runs far away";
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", text.c_str()));
  EXPECT_EQ("The quick brown fox jumps over\r\nthe lazy dog and runs far away",
            std::string(reinterpret_cast<const char*>(KDMEMOREAD("NOTES", 30))));
  EXPECT_EQ(text, std::string(reinterpret_cast<const char*>(KDMEMOREAD("NOTES", 9))));
}

}  // namespace
}  // namespace kordin::testing
