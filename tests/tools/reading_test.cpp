// The tool's reading commands as people who use other DBF viewers expect them: nothing
// written, output for programs and people, code pages, FoxPro tables, aliases, usage.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/dbt_builder.h"
#include "tests/support/fpt_builder.h"
#include "tests/tools/tool_fixture.h"

namespace kordin::testing {
namespace {

namespace fs = std::filesystem;

// Sets the language-driver byte of a table's bytes.
std::vector<uint8_t> with_driver(std::vector<uint8_t> bytes, uint8_t driver) {
  bytes[29] = driver;
  return bytes;
}

class ReadingTest : public ToolTest {
 protected:
  // people.dbf (Windows-1252) with its memo file: a name longer than its field's heading, a
  // date under a longer heading, a logical, a number, a memo with a line end, a quote and a
  // comma; record 2 is deleted and holds a tab.
  void write_people() {
    const std::vector<uint8_t> table = DbfBuilder({{"NAME", 'C', 8},
                                                   {"BIRTHDATE", 'D', 8},
                                                   {"ACTIVE", 'L', 1},
                                                   {"SALARY", 'N', 8, 2},
                                                   {"NOTES", 'M', 10}})
                                           .version(0x83)
                                           .record({"M\xFCller", "19801231", "T", " 1234.50", "         1"})
                                           .record({"Tab\tX", "", "F", "   -0.50", ""}, true)
                                           .record({"Ann", "20000101", " ", "", ""})
                                           .bytes();
    write_file(file("people.dbf"), with_driver(table, 0x03));
    write_file(file("people.dbt"), dbt_file({"line one\r\nsaid \"hi\", ok"}));
  }

  // Bytes and modification time of each file.
  std::map<std::string, std::pair<std::vector<uint8_t>, fs::file_time_type>> snapshot(
      const std::vector<std::string>& names) {
    std::map<std::string, std::pair<std::vector<uint8_t>, fs::file_time_type>> state;
    for (const std::string& name : names)
      state[name] = {read_file(file(name)), fs::last_write_time(file(name))};
    return state;
  }
};

TEST_F(ReadingTest, ListAsCsvTsvAndJson) {
  write_people();
  const ToolRun csv = run("list people.dbf --format csv");
  EXPECT_EQ(csv.code, 0) << csv.out;
  EXPECT_EQ(csv.out,
            "deleted,NAME,BIRTHDATE,ACTIVE,SALARY,NOTES\r\n"
            "false,M\xC3\xBCller,1980-12-31,true,1234.50,\"line one\r\nsaid \"\"hi\"\", ok\"\r\n"
            "true,Tab\tX,,false,-0.50,\r\n"
            "false,Ann,2000-01-01,,,\r\n");
  const ToolRun tsv = run("list people.dbf --format=tsv --no-deleted");
  EXPECT_EQ(tsv.out,
            "deleted\tNAME\tBIRTHDATE\tACTIVE\tSALARY\tNOTES\n"
            "false\tM\xC3\xBCller\t1980-12-31\ttrue\t1234.50\tline one\\r\\nsaid \"hi\", ok\n"
            "false\tAnn\t2000-01-01\t\t\t\n");
  const ToolRun json = run("list people.dbf --format json");
  EXPECT_EQ(
      json.out,
      "[\n"
      "{\"deleted\": false, \"NAME\": \"M\xC3\xBCller\", \"BIRTHDATE\": \"1980-12-31\", \"ACTIVE\": true, "
      "\"SALARY\": 1234.50, \"NOTES\": \"line one\\r\\nsaid \\\"hi\\\", ok\"},\n"
      "{\"deleted\": true, \"NAME\": \"Tab\\tX\", \"BIRTHDATE\": null, \"ACTIVE\": false, \"SALARY\": -0.50, "
      "\"NOTES\": null},\n"
      "{\"deleted\": false, \"NAME\": \"Ann\", \"BIRTHDATE\": \"2000-01-01\", \"ACTIVE\": null, \"SALARY\": "
      "null, "
      "\"NOTES\": null}\n"
      "]\n");
}

// Columns by display width ("Müller" is six columns in seven bytes), headings over their
// columns however long, controls escaped, numbers to the right, nothing trailing a line.
TEST_F(ReadingTest, TableViewAlignsByDisplayWidth) {
  write_people();
  const ToolRun list = run("list people.dbf");
  EXPECT_EQ(list.code, 0) << list.out;
  EXPECT_EQ(list.out,
            " recno   NAME   BIRTHDATE  ACTIVE  SALARY NOTES\n"
            "     1   M\xC3\xBCller 1980-12-31 true   1234.50 line one\\r\\nsaid \"hi\", ok\n"
            "     2 * Tab\\tX            false    -0.50\n"
            "     3   Ann    2000-01-01\n")
      << list.out;
}

// Every reading command on a table, memo file and index that are read-only on disk, with HOME
// an empty folder: each works, no byte or time of a file changes, and HOME stays empty.
TEST_F(ReadingTest, ReadingCommandsChangeNothing) {
  write_people();
  ASSERT_EQ(run("index people.dbf name.ntx NAME").code, 0);
  const std::vector<std::string> files = {"people.dbf", "people.dbt", "name.ntx"};
  for (const std::string& name : files) chmod(file(name).c_str(), 0444);
  fs::create_directory(file("home"));
  const std::string environment = "env -u KORDIN_WININI -u XDG_CONFIG_HOME HOME=" + file("home");
  const auto before = snapshot(files);
  for (const char* command :
       {"info people.dbf", "list people.dbf", "list people.dbf --format csv", "list people.dbf --format json",
        "list people.dbf --format tsv --index name.ntx", "list people.dbf --where 'ACTIVE'",
        "list people.dbf --filter 'SALARY > 0'", "get people.dbf 1 NAME", "get people.dbf 1 NOTES",
        "eval people.dbf 'UPPER(NAME)' 3", "seek people.dbf name.ntx Ann", "check people.dbf name.ntx",
        "memo people.dbf 1 NOTES", "list people.dbf --encoding 850"}) {
    const ToolRun result = run(command, environment);
    EXPECT_EQ(result.code, 0) << command << ": " << result.out;
    EXPECT_EQ(snapshot(files), before) << command;
  }
  EXPECT_TRUE(fs::is_empty(file("home"))) << "no profile was written";
  if (geteuid() != 0) {  // the superuser writes read-only files all the same
    const ToolRun refused = run("set people.dbf 1 NAME Otto", environment);
    EXPECT_NE(refused.code, 0) << "the file is read-only: " << refused.out;
    EXPECT_EQ(snapshot(files), before);
  }
}

TEST_F(ReadingTest, InfoTellsVersionCodePageMemoFileAndThePathAsGiven) {
  write_people();
  const ToolRun info = run("info people.dbf");
  EXPECT_EQ(info.code, 0) << info.out;
  for (const char* line : {"table      people.dbf\n", "version    0x83 dBASE III with memo file\n",
                           "code page  1252 Windows Western (language driver 0x03)\n", "memo file  ",
                           "people.dbt\n", "records    3\n", "BIRTHDATE   D         8"}) {
    EXPECT_NE(info.out.find(line), std::string::npos) << line << " in\n" << info.out;
  }
  // A header laid out as dBASE 7 lays it out is refused, and the tool says why.
  write_file(file("seven.dbf"), DbfBuilder({{"A", 'C', 3}}).version(0x8C).record({"abc"}).bytes());
  const ToolRun seven = run("info seven.dbf");
  EXPECT_EQ(seven.code, 3);
  EXPECT_NE(seven.out.find("1448 Not an xBase database"), std::string::npos) << seven.out;
  EXPECT_NE(seven.out.find("version byte 0x8C, dBASE 7"), std::string::npos) << seven.out;
}

// Text and field names in the code page the table names: its language-driver byte (cp866),
// a .cpg file beside it (cp1250), or --encoding; text given to set is stored in it.
TEST_F(ReadingTest, TextInTheTablesCodePage) {
  const std::vector<uint8_t> cyrillic =
      DbfBuilder({{"\x88\x8C\x9F", 'C', 8}}).record({"\x8F\xE0\xA8\xA2\xA5\xE2"}).bytes();  // ИМЯ: Привет
  write_file(file("cyr.dbf"), with_driver(cyrillic, 0x65));
  const ToolRun cyr = run("list cyr.dbf --format csv");
  EXPECT_EQ(cyr.out,
            "deleted,\xD0\x98\xD0\x9C\xD0\xAF\r\nfalse,\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n");
  EXPECT_NE(run("info cyr.dbf").out.find("code page  866 DOS Cyrillic (language driver 0x65)"),
            std::string::npos);

  write_file(file("pl.dbf"), DbfBuilder({{"CITY", 'C', 6}}).record({"\xA3\xF3\x64\x9F"}).bytes());  // Łódź
  std::ofstream(file("pl.cpg")) << "1250\n";
  EXPECT_EQ(run("get pl.dbf 1 CITY").out, "\xC5\x81\xC3\xB3\x64\xC5\xBA\n");
  EXPECT_EQ(run("get pl.dbf 1 CITY --encoding 1252").out, "\xC2\xA3\xC3\xB3\x64\xC5\xB8\n") << "£ódŸ";
  ASSERT_EQ(run("set pl.dbf 1 CITY '\xC5\xBB\xC3\xB3\xC5\x82w'").code, 0);  // Żółw
  const std::vector<uint8_t> stored = read_file(file("pl.dbf"));
  EXPECT_EQ(std::string(stored.end() - 7, stored.end() - 3), "\xAF\xF3\xB3w");
  EXPECT_EQ(run("list pl.dbf --encoding klingon").code, 2);
}

// A Visual FoxPro table: binary types decoded from the record bytes, the memo from the FPT
// file, a type the tool does not know in hexadecimal with a note; writes are refused.
TEST_F(ReadingTest, VisualFoxProTypesAndMemos) {
  const std::string id("\xF9\xFF\xFF\xFF", 4);                  // -7
  const std::string price("\x40\xE2\x01\0\0\0\0\0", 8);         // 123456 ten-thousandths
  const std::string when("\x59\x68\x25\0\x80\x29\xB3\x02", 8);  // day 2451545, 45296000 ms
  const std::string ratio("\0\0\0\0\0\0\xD0\x3F", 8);           // 0.25
  const std::vector<uint8_t> table =
      DbfBuilder({{"ID", 'I', 4},
                  {"PRICE", 'Y', 8},
                  {"WHEN", 'T', 8},
                  {"RATIO", 'B', 8},
                  {"NOTES", 'M', 4},
                  {"ODD", 'Q', 2}})
          .version(0x30)
          .record({id, price, when, ratio, binary_reference(8), std::string("\x01\xAB", 2)})
          .bytes();
  write_file(file("fox.dbf"), with_driver(table, 0x03));
  write_file(file("fox.fpt"), fpt_file(64, {{8, 1, "fox memo"}}));
  const ToolRun json = run("list fox.dbf --format json");
  EXPECT_EQ(json.code, 0) << json.out;
  EXPECT_EQ(json.out,
            "[\n{\"deleted\": false, \"ID\": -7, \"PRICE\": 12.3456, \"WHEN\": \"2000-01-01T12:34:56\", "
            "\"RATIO\": 0.25, \"NOTES\": \"fox memo\", \"ODD\": \"01AB\"}\n]\n");
  const ToolRun info = run("info fox.dbf");
  EXPECT_NE(info.out.find("0x30 Visual FoxPro (read only)"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("fox.fpt\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("shown as hexadecimal"), std::string::npos) << info.out;
  EXPECT_EQ(run("memo fox.dbf 1 NOTES").out, "fox memo\n");
  const std::vector<uint8_t> before = read_file(file("fox.dbf"));
  const ToolRun set = run("set fox.dbf 1 ID 5");
  EXPECT_EQ(set.code, 3);
  EXPECT_NE(set.out.find("680 File write error"), std::string::npos) << set.out;
  EXPECT_NE(set.out.find("version byte 0x30, Visual FoxPro (read only)"), std::string::npos) << set.out;
  EXPECT_EQ(read_file(file("fox.dbf")), before);
}

// Each table is opened under its base name as alias, so a key that names its table, as other
// programs write keys, builds, seeks, checks and orders a listing.
TEST_F(ReadingTest, KeysNamingTheirTableByAlias) {
  DbfBuilder({{"V1", 'C', 4}}).record({"cc"}).record({"aa"}).record({"bb"}).write(file("ntx_char.dbf"));
  const ToolRun index = run("index ntx_char.dbf v1.ntx 'ntx_char->V1'");
  ASSERT_EQ(index.code, 0) << index.out;
  EXPECT_NE(run("seek ntx_char.dbf v1.ntx bb").out.find("found record 3: bb"), std::string::npos);
  EXPECT_EQ(run("check ntx_char.dbf v1.ntx").code, 0);
  EXPECT_EQ(run("list ntx_char.dbf --index v1.ntx --format tsv").out,
            "deleted\tV1\nfalse\taa\nfalse\tbb\nfalse\tcc\n");
  EXPECT_EQ(run("eval ntx_char.dbf 'ntx_char->V1 + \"!\"' 2").out, "C \"aa  !\"\n");
}

TEST_F(ReadingTest, HelpForEveryCommandAndUsageErrors) {
  write_people();
  const ToolRun help = run("--help");
  EXPECT_EQ(help.code, 0);
  std::istringstream lines(help.out.substr(help.out.find("commands:")));
  std::string line;
  std::getline(lines, line);
  int commands = 0;
  while (std::getline(lines, line) && !line.empty()) {  // the command list ends at a blank line
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    const ToolRun command = run(name + " --help");
    EXPECT_EQ(command.code, 0) << name << ": " << command.out;
    EXPECT_EQ(command.out.rfind("usage: kordin " + name + " ", 0), 0u) << command.out;
    ++commands;
  }
  EXPECT_GE(commands, 19);
  EXPECT_NE(help.out.find("kordin --version"), std::string::npos);
  EXPECT_EQ(run("list people.dbf --help").code, 0) << "never a file called --help";
  for (const char* wrong :
       {"list --bogus people.dbf", "list people.dbf --format xml", "info", "info a.dbf b.dbf",
        "list people.dbf --index", "get people.dbf one NAME", "copy people.dbf --structure=yes x"}) {
    const ToolRun result = run(wrong);
    EXPECT_EQ(result.code, 2) << wrong << ": " << result.out;
    EXPECT_NE(result.out.find("usage: kordin"), std::string::npos) << wrong << ": " << result.out;
  }
  EXPECT_NE(run("list --bogus people.dbf").out.find("unknown option '--bogus'"), std::string::npos);
}

}  // namespace
}  // namespace kordin::testing
