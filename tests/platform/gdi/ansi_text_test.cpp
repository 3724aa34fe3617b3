// ANSI text as the fonts receive it.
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

}  // namespace
