// What the tool says and how it ends: messages that name the file, the field, the function
// and the cause, the documented exit codes, list's output for programs, and the indexes a
// change keeps current or leaves stale.
#include <sys/stat.h>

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
  expect("import-picture memo.dbf 1 NOTES noise.dbf", 3, "noise.dbf is not a Windows bitmap (.BMP)");
  expect("import-picture memo.dbf 1 NOTES gone.bmp", 4, "gone.bmp: no such file");
  expect("list people.dbf --where \"NOPE = 1\"", 3, "NOPE is not a field of the table");
  expect("list people.dbf --filter \"FROB(NAME)\"", 3, "FROB() is not a function");
  ASSERT_EQ(run("create notes.dbf NOTES:M").code, 0);
  expect("eval notes.dbf \"LEN(NOTES)\"", 3, "NOTES is a memo field (M): expressions read only C, N, D and L fields");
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

// A FIFO, a device or a dangling link where a table, its memo file, an index or a .cpg file
// should be: refused at once with the name and what is there; nothing waits on a FIFO.
TEST_F(MessagesTest, WhatIsThereInPlaceOfAFileIsNamedAndNothingWaits) {
  ASSERT_EQ(run("index people.dbf names.ntx NAME").code, 0);
  ASSERT_EQ(::mkfifo(file("pipe.dbf").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(file("pipe.ntx").c_str(), 0600), 0);
  fs::create_symlink("gone.dbf", file("link.dbf"));
  fs::create_symlink("/dev/null", file("null.dbf"));
  expect("list pipe.dbf", 4, "pipe.dbf: a FIFO, not a table");
  expect("set pipe.dbf 1 NAME X", 4, "pipe.dbf: a FIFO, not a table");
  expect("info link.dbf", 4, "link.dbf: a dangling link (to gone.dbf), not a table");
  expect("info null.dbf", 4, "null.dbf: a device, not a table");
  expect("seek people.dbf pipe.ntx ANNA", 4, "pipe.ntx: a FIFO, not an index");
  // The indexes beside a changed table are looked at for staleness: the FIFO among them is not.
  expect("set people.dbf 1 NAME ZELDA", 0, "names.ntx (key NAME) was not kept current");
  ASSERT_EQ(::mkfifo(file("people.cpg").c_str(), 0600), 0);
  expect("get people.dbf 1 NAME", 0, "ZELDA");
  DbfBuilder({{"NOTES", 'M', 10}}).version(0x83).record({"         1"}).write(file("memo.dbf"));
  ASSERT_EQ(::mkfifo(file("memo.dbt").c_str(), 0600), 0);
  expect("list memo.dbf", 4, "memo.dbf: its memo file memo.dbt is a FIFO, not a file");
  expect("memo memo.dbf 1 NOTES", 4, "its memo file memo.dbt is a FIFO");
  for (const char* arguments : {"pack memo.dbf", "zap memo.dbf", "copy memo.dbf other.dbf"}) {
    expect(arguments, 4, "its memo file memo.dbt is a FIFO");
  }
}

// A header the engine refuses: the message says which of its numbers is wrong, not only the
// version byte (which may be sound).
TEST_F(MessagesTest, ADamagedHeaderSaysWhatIsWrongWithIt) {
  const std::vector<uint8_t> table = read_file(file("people.dbf"));  // 3 fields, header 129 bytes
  const auto damaged = [&](const std::string& name, size_t keep, size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> copy(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(keep));
    std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<std::ptrdiff_t>(at));
    write_file(file(name), copy);
  };
  damaged("cut.dbf", 100, 0, {});
  damaged("reclen.dbf", table.size(), 10, {5, 0});
  damaged("huge.dbf", table.size(), 8, {0xF0, 0xFF});
  damaged("short.dbf", 20, 0, {});
  write_file(file("empty.dbf"), {});
  expect("info cut.dbf", 3, "cut.dbf: version byte 0x03, dBASE III or IV, no memo file; but the file ends inside its header (100 of 129 bytes)");
  expect("list reclen.dbf", 3, "its record length (5) is not 1 + the lengths of its 3 fields (22)");
  expect("get huge.dbf 1 NAME", 3, "its header length (65520) is past any table header");
  expect("info short.dbf", 3, "short.dbf is not a table: 20 bytes, too short for a table header");
  expect("info empty.dbf", 3, "empty.dbf is not a table: the file is empty");
}

// A record number past the table's end is refused with the count, and a change naming one
// changes nothing (the engine would stop a range at the last record and remove up to it).
TEST_F(MessagesTest, ARecordThatIsNotThereChangesNothing) {
  const std::vector<uint8_t> before = read_file(file("people.dbf"));
  for (const char* arguments : {"get people.dbf 4 NAME", "eval people.dbf NAME 4", "set people.dbf 4 NAME X",
                                "delete people.dbf 1 4", "recall people.dbf 2 9", "delete people.dbf --range 2 9"}) {
    expect(arguments, 3, "people.dbf has no record ");
  }
  expect("delete people.dbf --range 3 2", 2, "usage");
  EXPECT_EQ(read_file(file("people.dbf")), before);
}

// An index left behind by a change: a seek that lands on a record no longer holding the key
// says the index is stale rather than "found", and a walk that fails says what to run.
TEST_F(MessagesTest, AStaleIndexIsSaidToBeStale) {
  ASSERT_EQ(run("index people.dbf names.ntx NAME").code, 0);
  ASSERT_EQ(run("pack people.dbf").code, 0);  // OTTO's record 2 now holds EMIL; names.ntx not kept
  expect("seek people.dbf names.ntx OTTO", 3, "names.ntx is stale: the key leads to record 2, which no longer holds it");
  expect("list people.dbf --index names.ntx", 3, "names.ntx may be stale: kordin check people.dbf names.ntx");
  ASSERT_EQ(run("reindex people.dbf names.ntx").code, 0);
  expect("seek people.dbf names.ntx EMIL", 0, "found record 2: EMIL");
}

// create writes over no table, and copy and append never take the table they read for the other
// one (another case of its name, a link to it); index and copy write over no file of another
// kind (the table, its memo file, an index, a text): each is left as it was.
TEST_F(MessagesTest, NoCommandDestroysTheTableItNamesTwice) {
  const std::vector<uint8_t> before = read_file(file("people.dbf"));
  write_file(file("notes.txt"), {'h', 'i', '\n'});
  expect("index people.dbf people.dbf NAME", 2, "people.dbf is there and is no index");
  expect("index people.dbf notes.txt NAME", 2, "notes.txt is there and is no index");
  expect("copy people.dbf notes.txt", 2, "notes.txt is there and is no table");
  EXPECT_EQ(read_file(file("notes.txt")), (std::vector<uint8_t>{'h', 'i', '\n'}));
  fs::create_symlink("people.dbf", file("alias.dbf"));
  expect("create people.dbf A:C:5", 2, "people.dbf is there already");
  expect("create PEOPLE A:C:5", 2, "people.dbf is there already");
  expect("copy people.dbf ./PEOPLE.DBF", 2, "./PEOPLE.DBF is the table people.dbf itself");
  expect("copy people.dbf alias.dbf", 2, "alias.dbf is the table people.dbf itself");
  expect("append people.dbf alias", 2, "alias is the table people.dbf itself");
  expect("append people.dbf gone.dbf", 4, "gone.dbf: no such file");
  EXPECT_EQ(read_file(file("people.dbf")), before);
  expect("copy people.dbf other.dbf", 0, "");
  expect("copy people.dbf other.dbf", 0, "");  // another table is replaced, as asked
  expect("index people.dbf names NAME", 0, "names: 3 keys");
  expect("index people.dbf names.ntx NAME", 0, "names.ntx: 3 keys");  // and an index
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
