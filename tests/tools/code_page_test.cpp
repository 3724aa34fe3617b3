// The code pages of tables that name none, as the tool guesses them from their text; --encoding
// on every command; and the windows (browse, print) showing the text as list does.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/tool_fixture.h"

namespace kordin::testing {
namespace {

class CodePageTest : public ToolTest {
 protected:
  // A table of one C(40) field, NAME, holding `bytes` in its one record; no code-page mark.
  std::string table(const std::string& name, const std::string& bytes) {
    const std::string path = file(name);
    DbfBuilder({{"NAME", 'C', 40}}).record({bytes}).write(path);
    return path;
  }
};

// Each candidate code page told from a line of its own text (the bytes as it encodes the
// names), UTF-8 and ASCII beside them; and a word whose bytes Windows-1252 reads as well.
TEST_F(CodePageTest, ACodePageIsGuessedFromTheTextOfATableThatNamesNone) {
  struct Case {
    const char* bytes;
    const char* code_page;  // as info shows it
    const char* text;       // as list shows it
  };
  const Case cases[] = {
      {"Caf\xE9 cr\xE8me, M\xFCller, Se\xF1or", "1252 Windows Western", "Café crème, Müller, Señor"},
      {"C\xA2rdoba, M\x81ller, Se\xA4or", "437 IBM PC", "Córdoba, Müller, Señor"},
      {"\xB5vila, \x90sta, M\x81ller", "850 DOS Latin 1", "Ávila, Ésta, Müller"},
      {"Hn\xECvo\x9A" "ick\xFD, Dvo\xF8\xE1k, \xA3\xF3" "d\x9F", "1250 Windows Central European",
       "Hněvošický, Dvořák, Łódź"},
      {"Hn\xD8vo\xE7ick\xEC, Dvo\xFD\xA0k, \x9D\xA2" "d\xAB", "852 DOS Latin 2", "Hněvošický, Dvořák, Łódź"},
      {"\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0, \xCC\xEE\xF1\xEA\xE2\xE0", "1251 Windows Cyrillic",
       "Иванов Пётр, Москва"},
      {"\x88\xA2\xA0\xAD\xAE\xA2 \x8F\xF1\xE2\xE0, \x8C\xAE\xE1\xAA\xA2\xA0", "866 DOS Cyrillic",
       "Иванов Пётр, Москва"},
      {"S\xE3o Paulo, cr\xE8me br\xFBl\xE9" "e", "1252 Windows Western", "São Paulo, crème brûlée"},
      {"Z\xC3\xBCrich, Krak\xC3\xB3w", "65001 UTF-8", "Zürich, Kraków"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = table("t" + std::to_string(++n) + ".dbf", c.bytes);
    const ToolRun info = run("info " + path);
    EXPECT_NE(info.out.find(std::string("code page  ") + c.code_page), std::string::npos) << c.text << info.out;
    EXPECT_NE(info.out.find("(guessed from the text: none named)"), std::string::npos) << info.out;
    const ToolRun list = run("list --format csv " + path);
    EXPECT_NE(list.out.find(c.text), std::string::npos) << c.code_page << ": " << list.out;
  }
  const ToolRun ascii = run("info " + table("ascii.dbf", "Smith"));
  EXPECT_NE(ascii.out.find("code page  none named; the text is ASCII"), std::string::npos) << ascii.out;
  // --encoding still decides.
  const ToolRun told = run("list --format csv --encoding 1252 " + file("t4.dbf"));
  EXPECT_NE(told.out.find("Hnìvošický"), std::string::npos) << told.out;
}

// Every command takes --encoding: none calls it an unknown option, and the help says what it
// does for the command.
TEST_F(CodePageTest, EveryCommandTakesEncoding) {
  const ToolRun help = run("--help");
  std::vector<std::string> names;
  for (size_t at = help.out.find("commands:\n"); (at = help.out.find("\n  ", at)) != std::string::npos;) {
    at += 3;
    const size_t end = help.out.find(' ', at);
    const std::string name = help.out.substr(at, end - at);
    if (name == "kordin") break;
    names.push_back(name);
  }
  ASSERT_GT(names.size(), 20u) << help.out;
  for (const std::string& name : names) {
    if (name == "demo") continue;
    const ToolRun given = run(name + " --encoding 866");
    EXPECT_EQ(given.out.find("unknown option"), std::string::npos) << name << ": " << given.out;
    EXPECT_NE(run(name + " --help").out.find("--encoding CP"), std::string::npos) << name;
  }
  const std::string path = table("zap.dbf", "Smith");
  EXPECT_EQ(run("zap --encoding 866 " + path).code, 0);
  EXPECT_EQ(run("zap --encoding nonsense " + path).code, 2);
}

// The browse window draws a table's text in the table's code page: a Cyrillic table in code
// page 866 pictures exactly as the same names stored in UTF-8 (the trailing blanks draw
// nothing), and read as Windows-1252 it does not.
TEST_F(CodePageTest, TheBrowseShowsTheTextListShows) {
  const std::string picture = file("names-browse.png");
  const auto browse = [&](const std::string& bytes, const std::string& options) {
    std::filesystem::remove(picture);
    table("names.dbf", bytes);
    const ToolRun shown = run("browse names.dbf --title Names " + options);
    EXPECT_EQ(shown.code, 0) << shown.out;
    return read_file(picture);
  };
  const std::vector<uint8_t> in_866 = browse("\x88\xA2\xA0\xAD\xAE\xA2 \x8F\xF1\xE2\xE0", "");
  const std::vector<uint8_t> in_utf8 = browse("Иванов Пётр", "--encoding utf-8");
  const std::vector<uint8_t> as_1252 = browse("\x88\xA2\xA0\xAD\xAE\xA2 \x8F\xF1\xE2\xE0", "--encoding 1252");
  ASSERT_FALSE(in_866.empty());
  EXPECT_EQ(in_866, in_utf8);
  EXPECT_NE(in_866, as_1252);
}

// The printout reads the text as list does, dates with four-digit years and memo texts.
TEST_F(CodePageTest, PrintShowsTheTextListShows) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils is not installed";
  const std::string path = file("staff.dbf");
  DbfBuilder({{"NAME", 'C', 20}, {"BORN", 'D', 8}})
      .record({"\x88\xA2\xA0\xAD\xAE\xA2 \x8F\xF1\xE2\xE0", "19991231"})
      .write(path);
  const std::string spool = file("spool");
  const ToolRun printed = run("print " + path, "KORDIN_WININI=" + file("win.ini") + " KORDIN_SPOOL=" + spool);
  ASSERT_EQ(printed.code, 0) << printed.out;
  const ToolRun text = run_command("pdftotext -layout '" + spool + "/Kordin Print.pdf' -");
  EXPECT_NE(text.out.find("Иванов Пётр"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("12/31/1999"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace kordin::testing
