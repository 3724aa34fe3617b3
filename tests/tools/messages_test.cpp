// What the tool says and how it ends: messages that name the file, the field, the function
// and the cause, the documented exit codes, list's output for programs, and the indexes a
// change keeps current or leaves stale.
#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/tools/tool_fixture.h"

namespace kordin::testing {
namespace {

namespace fs = std::filesystem;

class MessagesTest : public ToolTest {
 protected:
  void SetUp() override {
    DbfBuilder({{"NAME", 'C', 8}, {"POP", 'N', 5}, {"BORN", 'D', 8}})
        .record({"ANNA", "   31", "19800101"})
        .record({"OTTO", "*****", ""}, true)
        .record({"EMIL", "", "19990101"})
        .write(file("people.dbf"));
  }
  // The output holds `text` and the command ended with `code`.
  void expect(const std::string& arguments, int code, const std::string& text) {
    const ToolRun result = run(arguments);
    EXPECT_EQ(result.code, code) << arguments << "\n" << result.out;
    EXPECT_NE(result.out.find(text), std::string::npos) << arguments << "\n" << result.out;
  }
};

TEST_F(MessagesTest, FailuresNameTheirCauseAndEndWithTheirCode) {
  fs::create_directory(file("folder"));
  write_file(file("noise.dbf"), std::vector<uint8_t>(300, 0x07));
  DbfBuilder({{"NOTES", 'M', 10}}).version(0x83).record({"         1"}).write(file("memo.dbf"));
  DbfBuilder({{"TITLE", 'C', 8}}).record({"X"}).write(file("books.dbf"));
  ASSERT_EQ(run("index people.dbf names.ntx NAME").code, 0);
  expect("info missing.dbf", 4, "missing.dbf: no such file");
  expect("list folder", 4, "folder: a folder, not a table");
  expect("info noise.dbf", 3, "noise.dbf is not a table");
  expect("list memo.dbf", 4, "its memo file");
  expect("list people.dbf --where \"NOPE = 1\"", 3, "NOPE is not a field of the table");
  expect("list people.dbf --filter \"FROB(NAME)\"", 3, "FROB() is not a function");
  expect("list people.dbf --index people.dbf", 3, "people.dbf is not an NTX index");
  expect("list people.dbf --index gone.ntx", 4, "gone.ntx: no such file");
  expect("list books.dbf --index names.ntx", 3, "an index of another table");
  expect("get people.dbf 1 NOPE", 3, "people.dbf has no field NOPE");
  expect("index people.dbf x.ntx NOPE", 3, "NOPE is not a field of the table");
  expect("index people.dbf x.ntx NAME --for \"ODD(POP)\"", 3, "ODD() is not a function");
  expect("seek people.dbf names.ntx ZED", 1, "not found");
  expect("frobnicate", 2, "unknown command");
  expect("--help", 0, "exit codes:\n  0  done");
}

TEST_F(MessagesTest, ListForProgramsCarriesRecordNumbersAndNulls) {
  const ToolRun csv = run("list people.dbf --format csv --recno");
  EXPECT_EQ(csv.out,
            "recno,deleted,NAME,POP,BORN\r\n1,false,ANNA,31,1980-01-01\r\n2,true,OTTO,,\r\n"
            "3,false,EMIL,,1999-01-01\r\n");
  const ToolRun lines = run("list people.dbf --format jsonl --recno");
  EXPECT_EQ(lines.out,
            "{\"recno\": 1, \"deleted\": false, \"NAME\": \"ANNA\", \"POP\": 31, \"BORN\": \"1980-01-01\"}\n"
            "{\"recno\": 2, \"deleted\": true, \"NAME\": \"OTTO\", \"POP\": null, \"BORN\": null}\n"
            "{\"recno\": 3, \"deleted\": false, \"NAME\": \"EMIL\", \"POP\": null, \"BORN\": \"1999-01-01\"}\n");
  EXPECT_EQ(run("list people.dbf --format json").out.find("\"*****\""), std::string::npos);
  EXPECT_NE(run("list people.dbf").out.find("OTTO *****"), std::string::npos);  // people see the stars
  // A table without fields: its end-of-file mark is no record.
  DbfBuilder none({});
  for (int i = 0; i < 66; ++i) none.record({});
  none.write(file("none.dbf"));
  EXPECT_NE(run("info none.dbf").out.find("records    66\n"), std::string::npos);
  const ToolRun empty = run("list none.dbf --format jsonl");
  EXPECT_EQ(empty.code, 0) << empty.out;
  EXPECT_EQ(std::count(empty.out.begin(), empty.out.end(), '\n'), 66);
}

TEST_F(MessagesTest, ChangesKeepTheIndexesGivenAndNameTheOthers) {
  ASSERT_EQ(run("index people.dbf names.ntx NAME").code, 0);
  ASSERT_EQ(run("index people.dbf born.ntx 'DTOS(BORN)'").code, 0);
  DbfBuilder({{"TITLE", 'C', 8}}).record({"X"}).write(file("books.dbf"));
  ASSERT_EQ(run("index books.dbf titles.ntx TITLE").code, 0);
  const ToolRun set = run("set people.dbf 1 NAME ZELDA --index names.ntx");
  EXPECT_EQ(set.code, 0) << set.out;
  EXPECT_NE(set.out.find("born.ntx (key DTOS(BORN)) was not kept current"), std::string::npos) << set.out;
  EXPECT_NE(set.out.find("kordin reindex people.dbf born.ntx"), std::string::npos) << set.out;
  EXPECT_EQ(set.out.find("names.ntx"), std::string::npos) << set.out;
  EXPECT_EQ(set.out.find("titles.ntx"), std::string::npos) << set.out;  // another table's
  EXPECT_EQ(run("check people.dbf names.ntx").code, 0);
  EXPECT_EQ(run("seek people.dbf names.ntx ZELDA").out.rfind("found record 1:", 0), 0u);
  const ToolRun pack = run("pack people.dbf --index names.ntx --index born.ntx");
  EXPECT_EQ(pack.code, 0) << pack.out;
  EXPECT_EQ(pack.out.find("warning"), std::string::npos) << pack.out;
  EXPECT_EQ(run("check people.dbf names.ntx").code, 0);
  EXPECT_EQ(run("check people.dbf born.ntx").code, 0);
  // Deletion marks move no key: only a condition could make an index stale.
  const ToolRun mark = run("delete people.dbf 1");
  EXPECT_EQ(mark.code, 0) << mark.out;
  EXPECT_EQ(mark.out.find("warning"), std::string::npos) << mark.out;
}

}  // namespace
}  // namespace kordin::testing
