// What list prints, byte for byte, in every format and with every option, on tables that hold
// each field type with its nulls, overflow stars, damage, memos, Visual FoxPro's types and null
// flags, code pages, deleted records and an index order. The expected transcripts are in
// tests/fixtures/list/; KORDIN_WRITE_LIST_TRANSCRIPTS=1 writes them from the tool as built.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/dbt_builder.h"
#include "tests/support/fpt_builder.h"
#include "tests/tools/tool_fixture.h"

namespace kordin::testing {
namespace {

const std::vector<std::string> kFormats = {"table", "csv", "tsv", "json", "jsonl"};

std::string little(uint64_t value, int width) {
  std::string bytes;
  for (int i = 0; i < width; ++i) bytes += static_cast<char>(value >> (8 * i));
  return bytes;
}

std::string double_bytes(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return little(bits, 8);
}

// Sets the language-driver byte and descriptors' flags (field index, flags byte).
std::vector<uint8_t> patched(std::vector<uint8_t> bytes, uint8_t driver,
                             const std::vector<std::pair<int, uint8_t>>& flags = {}) {
  bytes[29] = driver;
  for (const auto& [field, flag] : flags) bytes[32 + 32 * static_cast<size_t>(field) + 18] = flag;
  return bytes;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ListOutputTest : public ToolTest {
 protected:
  // One run of list as a section of the transcript: the arguments, the exit code, what went to
  // stdout and what went to stderr.
  std::string section(const std::string& arguments) {
    const std::string errors = file("stderr.txt");
    const ToolRun result = run_command("{ KORDIN_WININI=" + file("win.ini") +
                                       " KORDIN_DISPLAY=headless " KORDIN_TOOL " list " + arguments + " 2>" +
                                       errors + "; }");
    return "=== list " + arguments + "\nexit " + std::to_string(result.code) + "\n--- stdout\n" + result.out +
           "--- stderr\n" + read_text(errors);
  }

  // Runs list with each set of arguments and compares the sections with the transcript `name`.
  void expect_transcript(const std::string& name, const std::vector<std::string>& runs) {
    const std::string path = std::string(KORDIN_SOURCE_DIR) + "/tests/fixtures/list/" + name + ".txt";
    std::vector<std::string> sections;
    for (const std::string& arguments : runs) sections.push_back(section(arguments));
    const char* writing = std::getenv("KORDIN_WRITE_LIST_TRANSCRIPTS");
    if (writing != nullptr && std::string(writing) == "1") {
      std::ofstream out(path, std::ios::binary);
      for (const std::string& text : sections) out << text;
      return;
    }
    const std::string expected = read_text(path);
    ASSERT_FALSE(expected.empty()) << "no transcript " << path;
    size_t at = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
      const size_t end = i + 1 < runs.size() ? expected.find("=== list " + runs[i + 1] + "\n", at)
                                             : expected.size();
      ASSERT_NE(end, std::string::npos) << "the transcript has no run of " << runs[i + 1];
      EXPECT_EQ(sections[i], expected.substr(at, end - at)) << "list " << runs[i];
      at = end;
    }
  }

  static std::vector<std::string> every_format(const std::string& arguments) {
    std::vector<std::string> runs;
    for (const std::string& format : kFormats) runs.push_back(arguments + " --format " + format);
    return runs;
  }
};

// dBASE III with a DBT memo file, in Windows-1252: every type with blanks, stars, numbers as
// other programs write them, damaged numbers and dates, controls and quotes, memos with line
// ends and soft returns, one cut in the table view, an unknown type in hexadecimal.
TEST_F(ListOutputTest, EveryDbaseTypeInEveryFormat) {
  const std::vector<uint8_t> table =
      DbfBuilder({{"NAME", 'C', 10},
                  {"PRICE", 'N', 8, 2},
                  {"QTY", 'N', 5},
                  {"BIG", 'N', 20},
                  {"BORN", 'D', 8},
                  {"OK", 'L', 1},
                  {"NOTES", 'M', 10},
                  {"RATE", 'F', 6, 3},
                  {"ODD", 'X', 3}})
          .version(0x83)
          .record({"M\xFCller", "   12.50", "  007", "12345678901234567890", "19991231", "T", "         1", " 1.500",
                   "ab\x01"})
          .record({"Tab\tX\\\"q,", "********", "*****", "                  -0", "        ", "?", "          ",
                   "      ", "   "},
                  true)
          .record({"  lead", "    -.5 ", "  +7.", "00000000000000000001", "20230230", "y", "         2", "  5.  ",
                   "\xFF\0\x7F"})
          .record({"\x01\x7F\x85\x9F" "ctl", "  1e5   ", "  7.5", "x                   ", "2024 101", "n",
                   "         3", "   abc", "zzz"})
          .record({"", "        ", "     ", "", "00000000", "x", "", "-0.000", ""})
          .record({"a\"b,c\r\n", "    5.00", " 5.00", "  +5", "0000    ", "F", "         4", "*.***", "\\\\\\"},
                  true)
          .bytes();
  write_file(file("types.dbf"), patched(table, 0x03));
  write_file(file("types.dbt"),
             dbt_file({"line one\r\nsaid \"hi\", ok", "soft\x8D\nbreak \xE9\x01",
                       "a long memo that is wider than the forty columns the table view gives it", "tab\there"}));
  std::vector<std::string> runs = every_format("types.dbf");
  for (const std::string& more : every_format("types.dbf --recno --no-deleted")) runs.push_back(more);
  for (const std::string& more : every_format("types.dbf --encoding 850")) runs.push_back(more);
  expect_transcript("dbase_types", runs);
}

// A memo that cannot be read: null, its error once on stderr, exit code 1, the rest listed.
TEST_F(ListOutputTest, UnreadableMemo) {
  write_file(file("broken.dbf"), DbfBuilder({{"NAME", 'C', 4}, {"NOTES", 'M', 10}})
                                     .version(0x83)
                                     .record({"one", "         1"})
                                     .record({"two", "        99"})
                                     .record({"six", "        98"})
                                     .bytes());
  write_file(file("broken.dbt"), dbt_file({"fine"}));
  expect_transcript("unreadable_memo", every_format("broken.dbf"));
}

// Visual FoxPro: integers, currency, date-times (one at the edge of midnight), doubles, an FPT
// memo and a picture, a Varchar by its length byte, a field whose null flag is set, Varbinary.
TEST_F(ListOutputTest, VisualFoxProTypesAndNullFlags) {
  const std::vector<uint8_t> table =
      DbfBuilder({{"ID", 'I', 4},
                  {"PRICE", 'Y', 8},
                  {"WHEN", 'T', 8},
                  {"RATIO", 'B', 8},
                  {"NOTES", 'M', 4},
                  {"V", 'V', 6},
                  {"NAME", 'C', 6},
                  {"ODD", 'Q', 2},
                  {"_NullFlags", '0', 1}})
          .version(0x30)
          .record({little(static_cast<uint32_t>(-7), 4), little(123456, 8), little(2451545, 4) + little(45296000, 4),
                   double_bytes(0.25), binary_reference(8), std::string("ab\0\0\0\2", 6), "Fox",
                   std::string("\x01\xAB", 2), std::string(1, '\x01')})
          .record({little(1, 4), little(static_cast<uint64_t>(-123456), 8), little(0, 8), double_bytes(-0.0),
                   little(0, 4), "abcdef", "gone", std::string(2, '\0'), std::string(1, '\x02')})
          .record({little(0x80000000u, 4), little(INT64_MAX, 8), little(2451545, 4) + little(86399600, 4),
                   double_bytes(1e300), binary_reference(9), std::string("x\xE9\0\0\0\x02", 6), "\xE9t\xE9",
                   "zz", std::string(1, '\x01')},
                  true)
          .bytes();
  write_file(file("fox.dbf"), patched(table, 0x03, {{6, 0x02}, {8, 0x05}}));
  write_file(file("fox.fpt"), fpt_file(64, {{8, 1, "fox memo\r\nline"}, {9, 0, "picture"}}));
  expect_transcript("foxpro_types", every_format("fox.dbf --recno"));
}

// Text and field names in code pages: the language driver's (866), --encoding over it, UTF-8
// with a byte that is no sequence, and a table that names none.
TEST_F(ListOutputTest, CodePages) {
  const std::vector<uint8_t> cyrillic = DbfBuilder({{"\x88\x8C\x9F", 'C', 8}, {"CITY", 'C', 10}})
                                            .record({"\x8F\xE0\xA8\xA2\xA5\xE2", "\x8C\xAE\xE1\xAA\xA2\xA0"})
                                            .record({"\xEF\xE1\xAD\xAE", "\xB0\xB1\xB2\xDB"})
                                            .bytes();
  write_file(file("cyr.dbf"), patched(cyrillic, 0x65));
  const std::vector<uint8_t> none = DbfBuilder({{"NAME", 'C', 12}})
                                        .record({"caf\xC3\xA9"})
                                        .record({"na\xEFve \xE9t\xE9"})
                                        .record({"plain"})
                                        .bytes();
  write_file(file("none.dbf"), patched(none, 0x00));
  std::vector<std::string> runs = every_format("cyr.dbf");
  for (const char* more : {"cyr.dbf --encoding 1251 --format csv", "cyr.dbf --encoding utf-8 --format json",
                           "cyr.dbf --encoding utf-8"}) {
    runs.push_back(more);
  }
  for (const std::string& more : every_format("none.dbf")) runs.push_back(more);
  expect_transcript("code_pages", runs);
}

// The table view sets its widths from the first thousand rows: wide and combining characters
// count by the columns they take, later values wider than their column are cut.
TEST_F(ListOutputTest, TableViewWidthsFromTheFirstRows) {
  DbfBuilder builder({{"NAME", 'C', 30}, {"N", 'N', 6, 1}});
  for (int i = 1; i <= 1003; ++i) {
    std::string name = i % 7 == 0 ? "\xE6\x97\xA5\xE6\x9C\xAC" : i % 11 == 0 ? "e\xCC\x81t\xC3\xA9" : "row";
    if (i == 500) name = "\x1F\x1F\x1F\x1F\x1F";
    if (i > 1000) name = "a name wider than any before it";
    char number[8];
    std::snprintf(number, sizeof number, "%6.1f", i * (i % 2 ? 1.5 : -2.0));
    builder.record({name, number}, i % 100 == 0);
  }
  write_file(file("wide.dbf"), patched(builder.bytes(), 0x00));
  std::ofstream(file("wide.cpg")) << "UTF-8\n";
  expect_transcript("table_view_widths", {"wide.dbf", "wide.dbf --format csv", "wide.dbf --no-deleted"});
}

// An index's order, the engine's filter, the condition tested one by one, deleted records
// left out, record numbers, fields named as the tool's own columns, and an empty table.
TEST_F(ListOutputTest, OrderFilterConditionAndOwnColumns) {
  write_file(file("people.dbf"), DbfBuilder({{"NAME", 'C', 8}, {"AGE", 'N', 3}, {"DELETED", 'C', 3}, {"RECNO", 'N', 2}})
                                     .record({"Otto", " 61", "no", " 1"})
                                     .record({"Anna", " 31", "yes", " 2"}, true)
                                     .record({"Bert", " 45", "", " 3"})
                                     .record({"Cleo", " 19", "no", " 4"})
                                     .record({"Anna", " 52", "", " 5"})
                                     .record({"Dora", "***", "", " 6"}, true)
                                     .bytes());
  write_file(file("empty.dbf"), DbfBuilder({{"A", 'C', 3}, {"N", 'N', 3}}).bytes());
  ASSERT_EQ(run("index people.dbf name.ntx NAME").code, 0);
  std::vector<std::string> runs = every_format("people.dbf --index name.ntx --recno");
  for (const char* more :
       {"people.dbf --filter \"AGE > 30\" --format csv", "people.dbf --where \"AGE < 50\" --format json",
        "people.dbf --where \"AGE < 50\"", "people.dbf --index name.ntx --where \"AGE > 20\" --no-deleted --format jsonl",
        "people.dbf --index name.ntx --filter \"AGE < 60\" --no-deleted --recno --format tsv",
        "people.dbf --where \"NAME = 'Anna'\" --recno --format csv", "people.dbf --where \"AGE\" --format csv"}) {
    runs.push_back(more);
  }
  for (const std::string& more : every_format("empty.dbf")) runs.push_back(more);
  for (const std::string& more : every_format("empty.dbf --recno")) runs.push_back(more);
  expect_transcript("order_and_conditions", runs);
}

// Many records, read in many batches (fewer rows a batch with memos): every record once, in
// order, each memo beside its own record, the deleted ones left out where asked.
TEST_F(ListOutputTest, ManyBatchesInOrder) {
  constexpr int kRecords = 20000;
  DbfBuilder builder({{"NAME", 'C', 6}, {"NOTES", 'M', 10}});
  std::vector<std::string> memos;
  std::string expected = "deleted,NAME,NOTES\r\n", kept = expected;
  for (int i = 1; i <= kRecords; ++i) {
    char name[8], block[12];
    std::snprintf(name, sizeof name, "r%05d", i);
    const bool memo = i % 97 == 0;
    if (memo) memos.push_back("memo of " + std::string(name));
    std::snprintf(block, sizeof block, "%10d", static_cast<int>(memos.size()));
    const bool deleted = i % 1000 == 0;
    builder.record({name, memo ? block : ""}, deleted);
    const std::string line = std::string(deleted ? "true," : "false,") + name + "," + (memo ? memos.back() : "") + "\r\n";
    expected += line;
    if (!deleted) kept += line;
  }
  write_file(file("many.dbf"), builder.version(0x83).bytes());
  write_file(file("many.dbt"), dbt_file(memos));
  const ToolRun all = run("list many.dbf --format csv");
  EXPECT_EQ(all.code, 0);
  EXPECT_TRUE(all.out == expected) << "the listing differs from the records";
  EXPECT_TRUE(run("list many.dbf --format csv --no-deleted").out == kept);
  DbfBuilder plain({{"NAME", 'C', 6}});
  std::string names = "deleted,NAME\r\n";
  for (int i = 1; i <= kRecords; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "r%05d", i);
    plain.record({name});
    names += std::string("false,") + name + "\r\n";
  }
  write_file(file("plain.dbf"), plain.bytes());
  EXPECT_TRUE(run("list plain.dbf --format csv").out == names) << "more records than a batch holds";
}

// The table view's record numbers are never cut: past 999,999 records the column widens.
TEST_F(ListOutputTest, RecordNumbersOfALargeTableShowWhole) {
  constexpr uint32_t kRecords = 1000000;
  std::vector<uint8_t> bytes = DbfBuilder({{"C", 'C', 1}}).bytes();
  bytes.pop_back();  // the end mark goes after the records
  bytes[4] = kRecords & 0xFF, bytes[5] = kRecords >> 8 & 0xFF, bytes[6] = kRecords >> 16 & 0xFF, bytes[7] = 0;
  for (uint32_t i = 0; i < kRecords; ++i) bytes.insert(bytes.end(), {' ', 'x'});
  bytes.push_back(0x1A);
  write_file(file("large.dbf"), bytes);
  const ToolRun listed = run("list large.dbf --where 'RECNO() >= 999999'");
  EXPECT_EQ(listed.code, 0) << listed.out;
  EXPECT_EQ(listed.out, "  recno   C\n 999999   x\n1000000   x\n");
}

}  // namespace
}  // namespace kordin::testing
