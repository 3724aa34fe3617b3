// Moving through a table in natural order: ends, empty tables, record numbers, the record
// count and reads that fail.
#include <unistd.h>

#include <filesystem>

#include "engine/error_numbers.h"
#include "tests/engine/engine_fixture.h"

namespace kordin::testing {
namespace {

using engine::kErrFileRead;
using engine::kErrInvalidRecordNumber;

class NavigationTest : public EngineTest {
 protected:
  // Returns void because ASSERT_EQ leaves the function with a plain return. The file name goes in
  // without its extension, and the table is expected in work area 1.
  void open_customers() {
    customers();
    ASSERT_EQ(KDUSEDBF(file("cust").c_str()), 1);
  }
  std::string name() { return text(KDFIELD("NAME")); }
};

// The moves return -1 even when they run off an end, so the outcome has to be read from KDBOF,
// KDEOF and KDRECNO. Off the top the position stays on record 1; off the bottom it becomes the
// record count plus one, here 3 + 1 = 4.
TEST_F(NavigationTest, SkippingOffBothEnds) {
  open_customers();
  EXPECT_EQ(KDTOP(), -1);
  EXPECT_EQ(KDSKIP(-1), -1);
  EXPECT_EQ(KDBOF(), -1);
  EXPECT_EQ(KDRECNO(), 1);
  EXPECT_EQ(name(), "ALICE     ");

  EXPECT_EQ(KDBOTTOM(), -1);
  EXPECT_EQ(KDBOF(), 0);
  EXPECT_EQ(KDSKIP(1), -1);
  EXPECT_EQ(KDEOF(), -1);
  EXPECT_EQ(KDRECNO(), 4);
  EXPECT_EQ(name(), "          ") << "the end position has a blank buffer";
  EXPECT_EQ(KDSKIP(1), -1);
  EXPECT_EQ(KDRECNO(), 4) << "a further skip changes nothing";

  EXPECT_EQ(KDSKIP(-1), -1);
  EXPECT_EQ(KDEOF(), 0);
  EXPECT_EQ(KDRECNO(), 3);
  EXPECT_EQ(name(), "CAROL     ");

  // Five back from record 3 stops at record 1 and sets the beginning flag. The forward skip of 2
  // that follows clears it and lands on record 3.
  EXPECT_EQ(KDSKIP(-5), -1);
  EXPECT_EQ(KDRECNO(), 1);
  EXPECT_EQ(KDBOF(), -1);
  EXPECT_EQ(KDSKIP(2), -1);
  EXPECT_EQ(KDBOF(), 0);
  EXPECT_EQ(name(), "CAROL     ");
  EXPECT_TRUE(errors().empty());
}

// With no records both end flags hold at once and the record number is 0 + 1 = 1. KDTOP answers 0
// here while KDBOTTOM and KDSKIP answer -1, and none of them records an error.
TEST_F(NavigationTest, EmptyTableAtTheEnd) {
  DbfBuilder({{"NAME", 'C', 10}}).write(file("empty.dbf"));
  ASSERT_EQ(KDUSEDBF(file("empty").c_str()), 1);
  EXPECT_EQ(KDTOP(), 0);
  EXPECT_EQ(KDBOF(), -1);
  EXPECT_EQ(KDEOF(), -1);
  EXPECT_EQ(KDBOTTOM(), -1);
  EXPECT_EQ(KDBOF(), -1);
  EXPECT_EQ(KDEOF(), -1);
  EXPECT_EQ(KDRECNO(), 1);
  EXPECT_EQ(KDSKIP(1), -1);
  EXPECT_EQ(KDSKIP(-1), -1);
  EXPECT_EQ(KDEOF(), -1);
  EXPECT_EQ(KDNUMRECS(), 0);
  EXPECT_TRUE(errors().empty());
  // Unlike the moves above, going to a record by number is an error here, and the failed read is
  // reported before the invalid number.
  EXPECT_EQ(KDGO(1), 0);
  EXPECT_EQ(errors(), (std::vector<int>{kErrFileRead, kErrInvalidRecordNumber}));
}

TEST_F(NavigationTest, GoOutsideReports970) {
  open_customers();
  ASSERT_EQ(KDGO(2), -1);
  // 4 is one past the last of the three records: a skip can reach that position, but KDGO refuses
  // it. Each pass expects exactly one error, so errors() has to hand over its list and start
  // afresh.
  for (int32_t n : {4, 99, 0, -1}) {
    EXPECT_EQ(KDGO(n), 0) << n;
    EXPECT_EQ(errors(), std::vector<int>{kErrInvalidRecordNumber}) << n;
    EXPECT_EQ(KDRECNO(), 2) << n;
    EXPECT_EQ(name(), "BOB       ") << n;
  }
}

TEST_F(NavigationTest, RecordCopiesRecordBytes) {
  DbfBuilder({{"NAME", 'C', 5}}).record({"KEEP"}).record({"GONE"}, true).write(file("d.dbf"));
  ASSERT_EQ(KDUSEDBF(file("d").c_str()), 1);
  std::vector<char> buffer(10, '#');
  EXPECT_EQ(KDDELETED(), 0);
  ASSERT_EQ(KDGO(2), -1);
  EXPECT_EQ(KDDELETED(), -1);
  EXPECT_EQ(KDRECORD(buffer.data()), -1);
  // A record is the deleted flag plus the field, 1 + 5 = 6 bytes. The four # left over show that
  // nothing is written past them, not even a terminating zero.
  EXPECT_EQ(std::string(buffer.data(), buffer.size()), "*GONE ####");
}

TEST_F(NavigationTest, PartialLastRecord) {
  const std::string path = customers();
  std::vector<uint8_t> bytes = read_file(path);
  bytes.pop_back();  // the end-of-file mark
  // Five bytes of a 14-byte record follow the three whole ones. The count takes whole records
  // only, so it stays 3 and KDBOTTOM lands on CAROL.
  for (char c : std::string("*HALF")) bytes.push_back(static_cast<uint8_t>(c));
  write_file(path, bytes);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(KDNUMRECS(), 3);
  EXPECT_EQ(KDBOTTOM(), -1);
  EXPECT_EQ(name(), "CAROL     ");
  ASSERT_EQ(KDAPPENDBLANK(), -1);
  EXPECT_EQ(KDRECNO(), 4);
  ASSERT_EQ(KDCLOSE(), -1);
  const auto after = read_file(path);
  const size_t header = 32 + 2 * 32 + 1, length = 14;
  // The new record takes the place of the fragment instead of following it: 97 + 4 * 14 + 1 = 154
  // bytes. Its 14 bytes must all be blank, so nothing of *HALF survives.
  ASSERT_EQ(after.size(), header + 4 * length + 1);
  EXPECT_EQ(after.back(), 0x1A);
  EXPECT_EQ(std::string(after.begin() + header + 3 * length, after.end() - 1),
            std::string(length, ' '));
  EXPECT_TRUE(errors().empty());
}

// Records of one byte (no fields) look like the end-of-file mark: a walk ends where the count
// does, at the mark, shared or exclusive, forwards and backwards.
TEST_F(NavigationTest, ATableWithoutFieldsEndsAtItsEndMark) {
  DbfBuilder none({});
  for (int i = 0; i < 66; ++i) none.record({}, i == 65);
  none.write(file("none.dbf"));
  for (const bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive);
    ASSERT_EQ(exclusive ? KDUSEDBFEX(file("none.dbf").c_str()) : KDUSEDBFRO(file("none.dbf").c_str()), 1);
    EXPECT_EQ(KDNUMRECS(), 66);
    int walked = 0;
    for (KDTOP(); !KDEOF() && walked < 100; KDSKIP(1)) ++walked;
    EXPECT_EQ(walked, 66);
    EXPECT_EQ(KDBOTTOM(), -1);
    EXPECT_EQ(KDRECNO(), 66);
    EXPECT_NE(KDDELETED(), 0);
    KDCLOSE();
  }
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

TEST_F(NavigationTest, ShortReadKeepsLastRecord) {
  const std::string path = customers();
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  ASSERT_EQ(KDLOCKDBF(), -1);  // the count of 3 is cached under the whole-file lock
  ASSERT_EQ(KDGO(2), -1);
  const size_t header = 32 + 2 * 32 + 1, length = 14;
  // The cut leaves 97 + 28 + 5 = 130 bytes, so record 3 still counts but only 5 of its 14 bytes
  // can be read. The failed move must keep both the position and the buffer of record 2.
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(header + 2 * length + 5)), 0);
  EXPECT_EQ(KDGO(3), 0);
  EXPECT_EQ(errors(), (std::vector<int>{kErrFileRead, kErrInvalidRecordNumber}));
  EXPECT_EQ(KDRECNO(), 2);
  EXPECT_EQ(name(), "BOB       ");
}

TEST_F(NavigationTest, CountCachedOnlyUnderLock) {
  const std::string path = customers();
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  // A program that ignores the locks grows the file by one record.
  auto grow = [&] {
    std::vector<uint8_t> bytes = read_file(path);
    // The end mark comes off first so that the new 14 bytes follow record 3 directly, and it is
    // put back after them.
    bytes.pop_back();
    for (char c : std::string(" DAVE       12")) bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(0x1A);
    write_file(path, bytes);
  };
  ASSERT_EQ(KDLOCKDBF(), -1);
  EXPECT_EQ(KDNUMRECS(), 3);
  grow();
  EXPECT_EQ(KDNUMRECS(), 3) << "cached while the whole file is locked";
  ASSERT_EQ(KDUNLOCK(), -1);
  EXPECT_EQ(KDNUMRECS(), 4) << "recomputed once the lock is gone";
  grow();
  EXPECT_EQ(KDNUMRECS(), 5);
  ASSERT_EQ(KDGO(5), -1);
  EXPECT_EQ(name(), "DAVE      ");
}

// In lock mode 2 no move leaves a lock behind; in lock mode 1 each leaves its record locked.
TEST_F(NavigationTest, LockModeAndMoves) {
  const std::string path = customers();
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  ASSERT_EQ(KDUSEDBFAGAIN(path.c_str()), 2);
  const std::vector<std::pair<const char*, int16_t (*)()>> moves = {
      {"KDGO", [] { return KDGO(2); }},
      {"KDSKIP", [] { return KDSKIP(1); }},
      {"KDTOP", [] { return KDTOP(); }},
      {"KDBOTTOM", [] { return KDBOTTOM(); }},
  };
  for (int16_t mode : {1, 0}) {
    KDSETLOCKS(mode);
    for (const auto& [what, move] : moves) {
      KDSELECTDBF(1);
      // Puts area 1 on record 1 before each move, so that KDSKIP(1) has a record to go to.
      KDTOP();
      ASSERT_EQ(move(), -1) << what;
      KDSELECTDBF(2);
      // Asked from area 2, which makes none of the moves, so the answer shows the lock that area 1
      // left on the file.
      EXPECT_EQ(KDLOCKED(), mode ? -1 : 0) << what << " in lock mode " << (mode ? 1 : 2);
    }
    KDSELECTDBF(1);
    // Drops the lock left by the last move of this pass; otherwise the pass without locks could
    // find it still held.
    KDUNLOCK();
  }
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kordin::testing
