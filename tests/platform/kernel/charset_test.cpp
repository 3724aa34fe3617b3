// ANSI and OEM conversion in both OEM code pages, Windows-1252 case and UTF-8.
#include "platform/kernel/charset.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scoped_env.h"

namespace kordin::kernel {
namespace {

namespace fs = std::filesystem;

class Charset : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kordin-charset-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    profile_.set((folder_ / "win.ini").string());
  }
  void TearDown() override {
    reload_oem_code_page();
    fs::remove_all(folder_);
  }
  void use_code_page(int page) {
    std::ofstream(folder_ / "win.ini") << "[kordin]\noemcodepage=" << page << "\n";
    reload_oem_code_page();
    ASSERT_EQ(oem_code_page(), page);
  }
  static unsigned char to_oem(unsigned char c) {
    char text[2] = {static_cast<char>(c), 0};
    AnsiToOem(text, text);
    return static_cast<unsigned char>(text[0]);
  }
  static unsigned char to_ansi(unsigned char c) {
    char text[2] = {static_cast<char>(c), 0};
    OemToAnsi(text, text);
    return static_cast<unsigned char>(text[0]);
  }

  kordin::testing::ScopedEnv profile_{"KORDIN_WININI"};
  fs::path folder_;
};

TEST_F(Charset, AsciiIsTheSameInEveryPage) {
  for (const int page : {437, 850}) {
    use_code_page(page);
    for (int c = 1; c < 0x80; ++c) {
      EXPECT_EQ(to_oem(static_cast<unsigned char>(c)), c) << page;
      EXPECT_EQ(to_ansi(static_cast<unsigned char>(c)), c) << page;
    }
  }
}

TEST_F(Charset, AnsiToOemPerPage) {
  const struct {
    unsigned char ansi, in437, in850;
  } cases[] = {
      {0xE9, 0x82, 0x82},  // é
      {0xFC, 0x81, 0x81},  // ü
      {0xC4, 0x8E, 0x8E},  // Ä
      {0xF1, 0xA4, 0xA4},  // ñ
      {0xDF, 0xE1, 0xE1},  // ß
      {0xA0, 0xFF, 0xFF},  // no-break space
      {0xC0, 'A', 0xB7},   // À: 437 has no capital A grave, its base letter stands in
      {0xF8, 'o', 0x9B},   // ø
      {0xA2, 0x9B, 0xBD},  // ¢
      {0xA9, 'c', 0xB8},   // ©
      {0x8A, 'S', 'S'},    // Š is in neither
      {0x93, '"', '"'},    // curly quote
      {0x80, '?', '?'},    // € has no look-alike
      {0x81, '?', '?'},    // no character at all
  };
  use_code_page(437);
  for (const auto& c : cases) EXPECT_EQ(to_oem(c.ansi), c.in437) << int{c.ansi};
  use_code_page(850);
  for (const auto& c : cases) EXPECT_EQ(to_oem(c.ansi), c.in850) << int{c.ansi};
}

TEST_F(Charset, OemToAnsiPerPage) {
  const struct {
    unsigned char oem, from437, from850;
  } cases[] = {
      {0x82, 0xE9, 0xE9},  // é
      {0x9B, 0xA2, 0xF8},  // ¢ in 437, ø in 850
      {0xB7, '+', 0xC0},   // a box corner in 437, À in 850
      {0xC4, '-', '-'},    // horizontal line
      {0xB3, '|', '|'},    // vertical line
      {0xE0, '?', 0xD3},   // α in 437, Ó in 850
      {0xD5, '+', 'i'},    // dotless i in 850
  };
  use_code_page(437);
  for (const auto& c : cases) EXPECT_EQ(to_ansi(c.oem), c.from437) << int{c.oem};
  use_code_page(850);
  for (const auto& c : cases) EXPECT_EQ(to_ansi(c.oem), c.from850) << int{c.oem};
}

TEST_F(Charset, EveryCharacterBothPagesShareComesBack) {
  for (const int page : {437, 850}) {
    use_code_page(page);
    int shared = 0;
    for (int c = 0x80; c < 0x100; ++c) {
      const unsigned char oem = to_oem(static_cast<unsigned char>(c));
      if (oem < 0x80) continue;  // a look-alike or '?': nothing to come back
      ++shared;
      EXPECT_EQ(to_ansi(oem), c) << page << " " << c;
    }
    // 850 holds all of Latin-1 and ƒ; 437 a little over half of it.
    EXPECT_EQ(shared, page == 850 ? 97 : 54) << page;
  }
}

TEST_F(Charset, StringAndBufferForms) {
  use_code_page(437);
  char text[] = "caf\xE9 na\xEFve";
  AnsiToOem(text, text);
  EXPECT_STREQ(text, "caf\x82 na\x8Bve");
  OemToAnsi(text, text);
  EXPECT_STREQ(text, "caf\xE9 na\xEFve");

  // The buffer forms convert a NUL like any byte and stop at the length.
  char buffer[] = {'\xE9', '\0', '\xE9', '\xE9'};
  AnsiToOemBuff(buffer, buffer, 3);
  EXPECT_EQ(std::string(buffer, 4), std::string("\x82\0\x82\xE9", 4));
  OemToAnsiBuff(buffer, buffer, 0);
  EXPECT_EQ(buffer[0], '\x82');
}

TEST_F(Charset, CaseOfWindows1252) {
  const struct {
    unsigned char lower, upper;
  } pairs[] = {{'a', 'A'},   {'z', 'Z'},   {0xE0, 0xC0}, {0xE9, 0xC9}, {0xFE, 0xDE},
               {0xFF, 0x9F}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}};
  for (const auto& p : pairs) {
    EXPECT_EQ(ansi_upper(p.lower), p.upper) << int{p.lower};
    EXPECT_EQ(ansi_lower(p.upper), p.lower) << int{p.upper};
    EXPECT_EQ(ansi_upper(p.upper), p.upper);
    EXPECT_EQ(ansi_lower(p.lower), p.lower);
    EXPECT_TRUE(IsCharUpper(static_cast<char>(p.upper)));
    EXPECT_TRUE(IsCharLower(static_cast<char>(p.lower)));
    EXPECT_TRUE(IsCharAlpha(static_cast<char>(p.lower)));
    EXPECT_TRUE(IsCharAlpha(static_cast<char>(p.upper)));
  }
  // Letters with one case only, and characters that are not letters at all.
  for (const int c : {0xDF, 0xB5, 0x83}) {
    EXPECT_EQ(ansi_upper(static_cast<unsigned char>(c)), c);
    EXPECT_TRUE(IsCharAlpha(static_cast<char>(c))) << c;
  }
  for (const int c : {0xD7, 0xF7, int{'1'}, int{'-'}, 0xA9, 0x80}) {
    EXPECT_EQ(ansi_upper(static_cast<unsigned char>(c)), c);
    EXPECT_EQ(ansi_lower(static_cast<unsigned char>(c)), c);
    EXPECT_FALSE(IsCharAlpha(static_cast<char>(c))) << c;
  }
  EXPECT_TRUE(IsCharAlphaNumeric('7'));
  EXPECT_FALSE(IsCharAlphaNumeric('.'));

  char text[] = "\xE9t\xE9 \xFF \xDF";
  EXPECT_EQ(AnsiUpper(text), text);
  EXPECT_STREQ(text, "\xC9T\xC9 \x9F \xDF");
  EXPECT_EQ(AnsiLowerBuff(text, 2), 2);
  EXPECT_STREQ(text, "\xE9t\xC9 \x9F \xDF");
  // One character passed in place of a pointer comes back the same way.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t{0xE0}))),
            0xC0u);
}

TEST(Utf8, EveryAnsiByteSurvivesTheTrip) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(utf8_to_ansi(ansi_to_utf8(all)), all);
  EXPECT_EQ(ansi_to_utf8("\xE9\x80\x9F"), "\xC3\xA9\xE2\x82\xAC\xC5\xB8");  // é € Ÿ
}

TEST(Utf8, WhatAnsiCannotHoldBecomesAQuestionMark) {
  const struct {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"\xE4\xB8\xAD", "?"},          // a CJK character
      {"\xF0\x9F\x98\x80", "?"},      // outside the BMP
      {"a\xC3", "a?"},                // cut short
      {"\xC0\xAF", "??"},             // overlong
      {"\xED\xA0\x80x", "???x"},      // a surrogate
      {"\xC3\xA9\xC3\xA9", "\xE9\xE9"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_to_ansi(c.utf8), c.ansi) << c.utf8;
}

// The exported code-page calls: each page's characters come back through UTF-8 (a page that
// has a character twice gives its first byte), and the buffer and page checks answer as
// documented.
TEST(CodePages, EveryCharacterOfEachPageComesBackThroughUtf8) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  for (const UINT page : {437, 620, 737, 850, 852, 857, 860, 861, 863, 865, 866, 874, 1250, 1251,
                          1252, 1253, 1254, 1255, 1256, 1257, 1258, 10000, 10006, 10007, 10029,
                          28591, 28592, 28595, 28597, 28605}) {
    char utf8[1024];
    const LONG length = CodePageToUtf8(page, all.data(), 255, utf8, sizeof utf8);
    ASSERT_GT(length, 255) << page;
    char back[256];
    ASSERT_EQ(Utf8ToCodePage(page, utf8, length, back, sizeof back), 255) << page;
    char again[1024];
    ASSERT_EQ(CodePageToUtf8(page, back, 255, again, sizeof again), length) << page;
    EXPECT_EQ(std::string(again, length), std::string(utf8, length)) << page;
    if (page == 1252 || page == 866) {
      EXPECT_EQ(std::string(back, 255), all) << page;
    }
  }
}

TEST(CodePages, CharactersBuffersAndUnknownPages) {
  char out[16];
  EXPECT_EQ(CodePageToUtf8(866, "\x80\xE0", 2, out, sizeof out), 4);  // А р
  EXPECT_EQ(std::string(out, 4), "\xD0\x90\xD1\x80");
  EXPECT_EQ(Utf8ToCodePage(1251, "\xD0\x90\xE4\xB8\xADz", 6, out, sizeof out), 3);
  EXPECT_EQ(std::string(out, 3), "\xC0?z");  // А, a CJK character the page lacks, z
  // The length of the whole result comes back; only `size` bytes are written.
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(CodePageToUtf8(1252, "\xE9\xE9", 2, out, 3), 4);
  EXPECT_EQ(std::string(out, 4), "\xC3\xA9\xC3#");
  EXPECT_EQ(CodePageToUtf8(1252, "\xE9", 1, nullptr, 0), 2);
  EXPECT_EQ(CodePageToUtf8(65001, "a", 1, out, sizeof out), -1);  // UTF-8 is no single-byte page
  EXPECT_EQ(Utf8ToCodePage(1234, "a", 1, out, sizeof out), -1);
  EXPECT_EQ(CodePageToUtf8(1252, "a", -1, out, sizeof out), -1);
  EXPECT_EQ(CodePageToUtf8(1252, "a", 1, nullptr, 4), -1);
}

}  // namespace
}  // namespace kordin::kernel
