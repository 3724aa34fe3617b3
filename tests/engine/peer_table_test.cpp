// A table written by another xBase program reads as that program's own dump says, and what
// we change in it reads back there the same way.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/engine/child_process.h"
#include "tests/engine/engine_fixture.h"

namespace kordin::testing {
namespace {

// One line of cust.txt: recno|deleted|NAME|CITY|BALANCE|QTY|BORN|ACTIVE|memo length|memo
// CRC|memo field.
struct DumpedRecord {
  // Kept in the order of the dump line, so an index is a column position: 0 is the record number,
  // 2 to 6 are NAME to BORN, 7 is ACTIVE and 10 the memo field.
  std::vector<std::string> columns;
  const std::string& operator[](size_t i) const { return columns[i]; }
};

// Splits at each bar and keeps blanks as they are, because fields are compared at full width. A
// file that cannot be opened gives an empty list, which the size check in SetUp catches.
std::vector<DumpedRecord> read_dump(const std::string& path) {
  std::vector<DumpedRecord> records;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    DumpedRecord record;
    std::stringstream columns(line);
    for (std::string column; std::getline(columns, column, '|');) record.columns.push_back(column);
    records.push_back(record);
  }
  return records;
}

class PeerTableTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const std::string peer = std::string(KORDIN_PEER_FIXTURES);
    // Works on a copy, so a test may change the table without touching the fixture. The folder and
    // the file name are simply joined, so KORDIN_PEER_FIXTURES has to end in a separator.
    std::filesystem::copy_file(peer + "cust.dbf", file("cust.dbf"));
    dump_ = read_dump(peer + "cust.txt");
    ASSERT_EQ(dump_.size(), 200u);
  }
  std::vector<DumpedRecord> dump_;
};

TEST_F(PeerTableTest, EveryFieldOfEveryRecordReadsAsDumped) {
  ASSERT_EQ(KDUSEDBFRO(file("cust.dbf").c_str()), 1);
  EXPECT_EQ(KDNUMRECS(), 200);
  const char* fields[] = {"NAME", "CITY", "BALANCE", "QTY", "BORN"};
  size_t i = 0;
  for (int16_t on = KDTOP(); on && !KDEOF(); KDSKIP(1), ++i) {
    // Stops before reading past the dump if the table has more records than it; the check after
    // the loop catches a table that ends early.
    ASSERT_LT(i, dump_.size());
    const DumpedRecord& expected = dump_[i];
    const std::string where = "record " + expected[0];
    EXPECT_EQ(KDRECNO(), std::stoi(expected[0])) << where;
    EXPECT_EQ(KDDELETED(), expected[1] == "1" ? -1 : 0) << where;
    for (size_t f = 0; f < std::size(fields); ++f) {
      // The names in fields follow the dump's columns, shifted by two: QTY is fields[3] and column
      // 5.
      EXPECT_EQ(text(KDFIELD(fields[f])), expected[2 + f]) << where << " " << fields[f];
    }
    EXPECT_EQ(KDTRUE("ACTIVE"), expected[7] == "T" ? -1 : 0) << where;
    EXPECT_EQ(text(KDFIELD("NOTES")), expected[10]) << where;
    double balance = 0;
    KDDOUBLE("BALANCE", &balance);
    EXPECT_NEAR(balance, std::stod(expected[4]), 1e-9) << where;
    EXPECT_EQ(KDLONG("QTY"), std::stoi(expected[5])) << where;
  }
  EXPECT_EQ(i, dump_.size());
  EXPECT_TRUE(errors().empty());
}

TEST_F(PeerTableTest, OurChangesReadBackInOtherReaders) {
  const std::string path = file("cust.dbf");
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  ASSERT_EQ(KDGO(21), -1);
  const double balance = -1234.5;
  KDREPLDOUBLE("BALANCE", &balance);
  KDREPLSTRING("CITY", "Oslo");
  // Stores the changes to record 21 before the append moves on to a new record.
  ASSERT_EQ(KDWRITE(), -1);
  ASSERT_EQ(KDAPPENDBLANK(), -1);
  KDREPLSTRING("NAME", "NEWCOMER");
  KDREPLDATE("BORN", "05-Jan-1993");
  KDREPLLOGICAL("ACTIVE", 1);
  ASSERT_EQ(KDWRITE(), -1);
  ASSERT_EQ(KDCLOSE(), -1);
  const std::string script =
      "import sys, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], load=True, ignore_missing_memofile=True)\n"
      "r = t.records  # the live ones: record 21 comes after one deleted record\n"
      "print(len(r), len(t.deleted), r[19]['CITY'], r[19]['BALANCE'], r[19]['NAME'])\n"
      "print(r[-1]['NAME'], r[-1]['BORN'], r[-1]['ACTIVE'], r[-1]['QTY'])\n";
  EXPECT_EQ(python_output(folder_.path().string(), script, path),
            "196 5 Oslo -1234.5 WALKER\nNEWCOMER 1993-01-05 True None\n");
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kordin::testing
