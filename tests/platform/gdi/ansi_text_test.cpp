// ANSI text, and text of other code pages, as the fonts receive it.
#include <gtest/gtest.h>

#include "platform/gdi/ansi_text.h"

namespace {

TEST(AnsiText, FontsGetUtf8WithBlanksForControlsAndMarksForUnusedBytes) {
  struct Case {
    const char* ansi;
    const char* utf8;
  } cases[] = {
      {"plain", "plain"},
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},           // é
      {"\x80 \x99 \x9F", "\xE2\x82\xAC \xE2\x84\xA2 \xC5\xB8"},  // € ™ Ÿ
      {"a\tb\x01", "a b "},                          // controls show as blanks
      {"\x81\x8D\x8F\x90\x9D", "?????"},            // bytes the code page leaves unused
      {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},              // no-break space, ÿ
  };
  for (const auto& c : cases) EXPECT_EQ(kordin::gdi::ansi_to_utf8(c.ansi), c.utf8) << c.ansi;
}

TEST(AnsiText, OtherCodePagesAndUtf8AreShownTheSameWay) {
  struct Case {
    const char* text;
    unsigned code_page;
    const char* utf8;
  } cases[] = {
      {"\x88\xA2\xA0\xAD", 866, "Иван"},
      {"\xC8\xE2\xE0\xED", 1251, "Иван"},
      {"Hn\xECvo\x9A", 1250, "Hněvoš"},
      {"C\xA2rdoba\t", 437, "Córdoba "},                    // a control shows as a blank
      {"\x98", 1251, "?"},                                  // unassigned in 1251
      {"\xD0\x98\xD0\xB2\x01\xFF", 65001, "Ив ?"},          // UTF-8: a control, a broken byte
      {"caf\xE9", 1252, "café"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kordin::gdi::text_to_utf8(c.text, c.code_page), c.utf8) << c.code_page << " " << c.text;
  }
}

}  // namespace
