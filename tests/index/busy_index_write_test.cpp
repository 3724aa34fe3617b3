// A write or an append that cannot have the index lock, held by another program for the whole
// retry time, fails whole: the table and its indexes stay as they were, and once the other
// program lets go the same write goes through.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "tests/engine/child_process.h"
#include "tests/index/index_fixture.h"
#include "index/index_lock.h"

namespace kordin::testing {
namespace {

// Table NAME C10 (the key of t.ntx), CODE C10 (the key of c.ntx): records 1..20 named K001..
// with code C001..; the other program holds the lock of the first index or of the second.
class BusyIndexWriteTest : public IndexTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    DbfBuilder builder({{"NAME", 'C', 10}, {"CODE", 'C', 10}});
    for (int i = 1; i <= 20; ++i) builder.record({label('K', i), label('C', i)});
    builder.write(table());
    ASSERT_EQ(KDUSEDBF(table().c_str()), 1);
    ASSERT_GT(KDCREATENTX(ntx().c_str(), "NAME"), 0);
    ASSERT_GT(KDCREATENTX(codes().c_str(), "CODE"), 0);
    KDCLOSEALL();
    ASSERT_GT(KDUSEDBF(table().c_str()), 0);
    ASSERT_EQ(KDUSENTX(ntx().c_str()), 1);
    ASSERT_EQ(KDUSENTX(codes().c_str()), 2);
    KDSELECTNTX(1);  // seeks go by name
  }

  static std::string label(char letter, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%03d", letter, n);
    return text;
  }
  std::string table() const { return file("t.dbf"); }
  std::string ntx() const { return file("T.NTX"); }
  std::string codes() const { return file("C.NTX"); }
  std::string held() const { return GetParam() == 1 ? ntx() : codes(); }
  static std::string field(const char* name) { return text(KDFIELDTRIM(name)); }
  static std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Another program of ours holds one index lock alone (no lock of the table) until released.
  ChildProcess holding_an_index_lock() {
    return ChildProcess([this](const ChildSide& side) {
      if (KDUSEDBF(table().c_str()) == 0) return 10;
      const int16_t number = KDUSENTX(held().c_str());
      if (number == 0) return 11;
      if (index::lock_index(number - 1) != 0) return 12;
      side.ready();
      side.wait_release();
      return 0;
    });
  }
};

struct BusyWrite {
  const char* what;
  std::function<void()> prepare;  // the buffer changes the write will put on disk
  std::function<int16_t()> write;
  int32_t record;                 // the record written
  const char* name;               // a key that finds, first of its kind,
  int32_t found;                  // this record afterwards
};

TEST_P(BusyIndexWriteTest, AWriteThatCannotHaveTheIndexLockChangesNothing) {
  const std::vector<BusyWrite> writes = {
      {"a key change", [] { KDGO(5); KDREPLSTRING("NAME", "Z005"); },
       [] { return KDWRITE(); }, 5, "Z005", 5},
      {"a field beside the key", [] { KDGO(6); KDREPLSTRING("CODE", "NEW"); },
       [] { return KDWRITE(); }, 6, "K006", 6},
      {"an append", [] {}, [] { return KDAPPENDBLANK(); }, 21, " ", 21},
      {"a key change of a record locked beforehand",
       [] { KDGO(7); KDLOCKRECORD(); KDREPLSTRING("NAME", "Z007"); },
       [] { return KDWRITE(); }, 7, "Z007", 7},
      {"an append while a record is locked", [] { KDGO(8); KDLOCKRECORD(); },
       [] { return KDAPPENDBLANK(); }, 22, " ", 21},
  };
  for (const BusyWrite& w : writes) {
    KDLOCKRETRY(0, 0);  // no question: the busy lock is reported as 610
    KDSETLOCKS(0);
    w.prepare();
    const std::string table_before = bytes_of(table());
    const std::string names_before = bytes_of(ntx());
    const std::string codes_before = bytes_of(codes());
    ChildProcess other = holding_an_index_lock();
    ASSERT_TRUE(other.wait_ready()) << w.what << ": " << other.finish();

    EXPECT_EQ(w.write(), 0) << w.what;
    EXPECT_EQ(errors(), std::vector<int>{610}) << w.what;
    EXPECT_EQ(bytes_of(table()), table_before) << w.what << ": the table changed";
    EXPECT_EQ(bytes_of(ntx()), names_before) << w.what << ": the index of names changed";
    EXPECT_EQ(bytes_of(codes()), codes_before) << w.what << ": the index of codes changed";
    EXPECT_EQ(other.finish(), 0) << w.what;

    // The other program let go: the same write goes through.
    EXPECT_EQ(w.write(), -1) << w.what;
    EXPECT_EQ(KDRECNO(), w.record) << w.what;
    EXPECT_EQ(KDUNLOCK(), -1) << w.what;
    EXPECT_EQ(KDSEEK(w.name), -1) << w.what;
    EXPECT_EQ(KDRECNO(), w.found) << w.what;
    EXPECT_EQ(KDTESTNTX(1), -1) << w.what << ": the index of names agrees with the table";
    EXPECT_EQ(KDTESTNTX(2), -1) << w.what << ": the index of codes agrees with the table";
    KDSELECTNTX(1);  // the index test made the index it tested the controlling one
    EXPECT_EQ(errors(), std::vector<int>{}) << w.what;
  }
}

INSTANTIATE_TEST_SUITE_P(HeldIndex, BusyIndexWriteTest, ::testing::Values(1, 2),
                         [](const auto& held) { return held.param == 1 ? "First" : "Second"; });

}  // namespace
}  // namespace kordin::testing
