// Deleting: the deletion flag of one record, removing ranges of records from the file, zap,
// the header stamp and sums.
#include <cmath>

#include "tests/engine/child_process.h"
#include "tests/engine/engine_fixture.h"

namespace kordin::testing {
namespace {

// Compares what the engine reports after deleting, zapping, appending or summing with the bytes
// found in the table file. The tests build a numbered table, open it as the first table (hence the
// result 1), act on it, then walk it in record order or reread the file raw. The header takes 32 *
// 3 + 1 = 97 bytes, a record 1 + 3 + 4 = 8, and one end mark follows; the expected offsets and
// sizes rest on that. Walking moves the record position, so checks of the position come before it.
// Calls answer -1 for done and 0 for not done.
class DeleteTest : public EngineTest {
 protected:
  // CODE C3 ("R01" ...), QTY N4 (the record number x 10); `count` records.
  std::string numbered(int count, const std::string& name = "ten.dbf") {
    // The sample values fill their fields exactly: "R07" for the three characters of CODE, "  70"
    // right-aligned in the four of QTY.
    DbfBuilder builder({{"CODE", 'C', 3}, {"QTY", 'N', 4}});
    for (int i = 1; i <= count; ++i) {
      char code[8], qty[8];
      std::snprintf(code, sizeof code, "R%02d", i);
      std::snprintf(qty, sizeof qty, "%4d", i * 10);
      builder.record({code, qty});
    }
    const std::string path = file(name);
    builder.write(path);
    return path;
  }

  std::vector<std::string> codes() {
    std::vector<std::string> out;
    for (KDTOP(); !KDEOF(); KDSKIP(1)) out.push_back(text(KDFIELD("CODE")));
    return out;
  }

  // The count lies in bytes 4 to 7, lowest byte first. The last byte is cast before its shift,
  // because as a promoted int a value of 128 or more would reach the sign bit.
  static uint32_t header_count(const std::vector<uint8_t>& bytes) {
    return bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24;
  }
};

TEST_F(DeleteTest, DeleteAndRecallMarkTheRecordOnDisk) {
  const std::string path = numbered(3);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  KDGO(2);
  EXPECT_EQ(KDDELETEREC(), -1);
  // Record 2 starts 8 bytes after the 97-byte header, and its first byte is the deletion flag.
  EXPECT_EQ(read_file(path)[97 + 8], '*');
  // Leaving the record and coming back makes KDDELETED answer for a record fetched anew.
  KDGO(1);
  KDGO(2);
  EXPECT_EQ(KDDELETED(), -1);
  EXPECT_EQ(KDRECALL(), -1);
  EXPECT_EQ(read_file(path)[97 + 8], ' ');
  KDBOTTOM();
  KDSKIP(1);
  EXPECT_EQ(KDDELETEREC(), 0);  // at the end: nothing to mark
  EXPECT_TRUE(errors().empty());
  ASSERT_EQ(KDCLOSE(), -1);
  // On a read-only table both calls answer 0 without reporting an error.
  ASSERT_EQ(KDUSEDBFRO(path.c_str()), 1);
  EXPECT_EQ(KDDELETEREC(), 0);
  EXPECT_EQ(KDRECALL(), 0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(DeleteTest, DeleteRangeMovesTheRestForwardAndCutsTheFile) {
  const std::string path = numbered(10);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(KDDELETERANGE(3, 5), -1);
  // The record number is 1 while the end condition is also set, so a caller has to position again
  // before reading; codes() does so with KDTOP.
  EXPECT_EQ(KDRECNO(), 1);
  EXPECT_EQ(KDEOF(), -1);
  EXPECT_EQ(KDNUMRECS(), 7);
  EXPECT_EQ(codes(), (std::vector<std::string>{"R01", "R02", "R06", "R07", "R08", "R09", "R10"}));
  const std::vector<uint8_t> bytes = read_file(path);
  EXPECT_EQ(bytes.size(), 32u * 3 + 1 + 7 * 8 + 1);
  EXPECT_EQ(bytes.back(), 0x1A);
  // Readers that trust the header's count see the same.
  EXPECT_EQ(header_count(bytes), 7u);
  const std::string script =
      "import sys, dbfread\nprint([r['CODE'] for r in dbfread.DBF(sys.argv[1])])\n";
  EXPECT_EQ(python_output(folder_.path().string(), script, path),
            "['R01', 'R02', 'R06', 'R07', 'R08', 'R09', 'R10']\n");
}

TEST_F(DeleteTest, RangesAreCutToTheTable) {
  struct Case {
    int32_t first, last;
    int16_t result;
    int32_t left;
  };
  // Both ends belong to the range. 8 to 99 is cut to 8 to 10 and leaves 7, -5 to 2 is cut to 1 to
  // 2 and leaves 8. A reversed range, or one wholly behind the table, removes nothing and still
  // succeeds.
  for (const Case& c : {Case{8, 99, -1, 7}, Case{-5, 2, -1, 8}, Case{6, 4, -1, 10}, Case{11, 12, -1, 10}}) {
    const std::string path = numbered(10, "range.dbf");
    ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
    EXPECT_EQ(KDDELETERANGE(c.first, c.last), c.result) << c.first;
    EXPECT_EQ(KDNUMRECS(), c.left) << c.first;
    // The maintenance lock is never left behind.
    EXPECT_EQ(KDLOCKED(), 0) << c.first;
    KDCLOSE();
  }
}

TEST_F(DeleteTest, MovesInPiecesOfTwoRecordsWithoutAPool) {
  ASSERT_EQ(KDMEMREALLOC(16, 24, 0), -1);
  const std::string path = numbered(9);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  // Records 3 to 9 each move forward by one place, so source and target lie side by side; the full
  // list shows that none is lost or doubled.
  EXPECT_EQ(KDDELETERANGE(2, 2), -1);
  EXPECT_EQ(codes(), (std::vector<std::string>{"R01", "R03", "R04", "R05", "R06", "R07", "R08", "R09"}));
}

TEST_F(DeleteTest, ZapEmptiesTheTable) {
  const std::string path = numbered(4);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(KDZAP(), -1);
  EXPECT_EQ(KDNUMRECS(), 0);
  EXPECT_EQ(read_file(path).size(), 32u * 3 + 1 + 1);
  EXPECT_EQ(KDZAP(), -1);  // already empty
  EXPECT_TRUE(errors().empty());
}

// A table held exclusively is read from memory: what this program writes, cuts and appends
// reads back as it would from the file, and the file ends where the table does.
TEST_F(DeleteTest, AnExclusiveTableReadsBackItsOwnCutsAndAppends) {
  const std::string path = numbered(40);
  ASSERT_EQ(KDUSEDBFEX(path.c_str()), 1);
  ASSERT_EQ(KDDELETERANGE(3, 38), -1);
  EXPECT_EQ(codes(), (std::vector<std::string>{"R01", "R02", "R39", "R40"}));
  ASSERT_EQ(KDAPPENDBLANK(), -1);
  KDREPLSTRING("CODE", "NEW");
  ASSERT_EQ(KDWRITE(), -1);
  EXPECT_EQ(codes(), (std::vector<std::string>{"R01", "R02", "R39", "R40", "NEW"}));
  ASSERT_EQ(KDZAP(), -1);
  EXPECT_EQ(codes(), std::vector<std::string>{});
  EXPECT_EQ(KDNUMRECS(), 0);
  for (const char* code : {"A", "B"}) {
    ASSERT_EQ(KDAPPENDBLANK(), -1);
    KDREPLSTRING("CODE", code);
    ASSERT_EQ(KDWRITE(), -1);
  }
  EXPECT_EQ(codes(), (std::vector<std::string>{"A  ", "B  "}));
  ASSERT_EQ(KDCLOSE(), -1);
  const std::vector<uint8_t> bytes = read_file(path);
  EXPECT_EQ(header_count(bytes), 2u);
  // The 40 records first took 97 + 320 + 1 = 418 bytes; 114 are left, so nothing of the old tail
  // remains.
  EXPECT_EQ(bytes.size(), 32u * 3 + 1 + 2 * 8 + 1) << "header, two records, end mark";
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

TEST_F(DeleteTest, ABusyTableAsksTheRetryQuestion) {
  const std::string path = numbered(4);
  ChildProcess holder([&](const ChildSide& side) {
    if (KDUSEDBF(path.c_str()) != 1 || KDGO(2) != -1) return 1;  // lock mode 1 locks record 2
    side.ready();
    side.wait_release();
    return 0;
  });
  ASSERT_TRUE(holder.wait_ready());
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  KDLOCKRETRY(1, 0);
  RetryScript script({1, 0});
  EXPECT_EQ(KDDELETERANGE(1, 1), 0);
  EXPECT_EQ(KDZAP(), 0);
  EXPECT_EQ(script.asked(), (std::vector<int>{2905, 2905, 2915}));
  EXPECT_EQ(KDNUMRECS(), 4);
  EXPECT_EQ(holder.finish(), 0);
  EXPECT_EQ(KDZAP(), -1);
}

TEST_F(DeleteTest, WriteHeaderStampsTheCount) {
  const std::string path = numbered(2);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  ASSERT_EQ(KDAPPENDBLANK(), -1);
  // An append alone leaves the old count in the header; KDWRITEHDR brings it up to 3.
  EXPECT_EQ(header_count(read_file(path)), 2u);
  EXPECT_EQ(KDWRITEHDR(), -1);
  const std::vector<uint8_t> bytes = read_file(path);
  EXPECT_EQ(header_count(bytes), 3u);
  KDCLOSE();
  EXPECT_EQ(KDWRITEHDR(), 0);
  EXPECT_EQ(errors(), std::vector<int>{1409});
}

TEST_F(DeleteTest, SumCountsEveryRecordAndKeepsThePlace) {
  const std::string path = numbered(4);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  KDGO(3);
  KDDELETEREC();
  KDGO(2);
  double sum = -1;
  KDSUM("QTY", &sum);
  // 10 + 20 + 30 + 40: record 3 counts although it is marked deleted.
  EXPECT_EQ(sum, 100);
  EXPECT_EQ(KDRECNO(), 2);
  KDSUM("CODE", &sum);
  EXPECT_EQ(errors(), std::vector<int>{2050});
  KDSUM("NOPE", &sum);
  EXPECT_EQ(errors(), std::vector<int>{944});
  // Neither failed call touched the caller's variable.
  EXPECT_EQ(sum, 100);
}

}  // namespace
}  // namespace kordin::testing
