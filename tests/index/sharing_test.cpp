// Two programs on one indexed table: a read that meets the other's index lock waits and then
// answers or says why not; a lock-mode-1 read and a write of the same record never wait for
// each other; a record found through a key just written is never shown as it was before; and
// pages freed by one program are reused by the other (and by other xBase programs) soundly.
#include <chrono>
#include <thread>

#include "tests/engine/child_process.h"
#include "tests/engine/lock_refusals.h"
#include "tests/index/index_fixture.h"
#include "engine/read_stamp.h"
#include "index/index_lock.h"
#include "index/key_insert.h"
#include "tests/index/ntx_builder.h"
#include "tests/index/tree_check.h"

namespace kordin::testing {
namespace {

using Clock = std::chrono::steady_clock;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A walk may go on for 50 ms with what the index showed; after this it looks again.
constexpr int kWalkReuse = 80;

// Table NAME C10 (the key of t.ntx), CODE C10: records 1..40 named K001.. with code C001..
class SharingTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    DbfBuilder builder({{"NAME", 'C', 10}, {"CODE", 'C', 10}});
    for (int i = 1; i <= 40; ++i) builder.record({label('K', i), label('C', i)});
    builder.write(file("t.dbf"));
    ASSERT_EQ(KDUSEDBF(table().c_str()), 1);
    ASSERT_GT(KDCREATENTX(ntx().c_str(), "NAME"), 0);
    KDCLOSEALL();
    open_both();
  }

  static std::string label(char letter, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%03d", letter, n);
    return text;
  }
  std::string table() const { return file("t.dbf"); }
  std::string ntx() const { return file("T.NTX"); }  // as the engine names what it creates
  void open_both() {
    ASSERT_GT(KDUSEDBF(table().c_str()), 0);
    ASSERT_GT(KDUSENTX(ntx().c_str()), 0);
  }
  static std::string field(const char* name) {
    return reinterpret_cast<const char*>(KDFIELDTRIM(name));
  }

  // Another program of ours on the table: changes record 39's key (the index header moves, so
  // the reader has to look at the file again), then runs `hold`.
  ChildProcess other_program(std::function<int(const ChildSide&)> hold) {
    return ChildProcess([this, hold](const ChildSide& side) {
      if (KDUSEDBF(table().c_str()) == 0 || KDUSENTX(ntx().c_str()) == 0) return 10;
      KDLOCKRETRY(0, 5);
      KDGO(39);
      KDREPLSTRING("NAME", field("NAME") == "K039" ? "K039A" : "K039");  // the counter moves
      if (KDWRITE() != -1 || KDUNLOCK() != -1) return 11;
      return hold(side);
    });
  }

  // It holds the table and its index locked until released.
  ChildProcess holding_the_index() {
    return other_program([](const ChildSide& side) {
      if (KDLOCKDBF() != -1) return 12;
      side.ready();
      side.wait_release();
      return 0;
    });
  }
};

// Each read meets the other program's index lock, which is let go once the read was refused
// it: the read waits for it and answers right.
struct WaitingRead {
  const char* what;
  std::function<bool()> read;
};

TEST_F(SharingTest, AReadWaitsForTheIndexLockAndAnswers) {
  KDSETLOCKS(0);
  KDLOCKRETRY(0, 5);
  const std::vector<WaitingRead> reads = {
      {"seek", [] { return KDSEEK("K017") == -1 && field("NAME") == "K017"; }},
      {"bottom", [] { return KDBOTTOM() == -1 && field("NAME") == "K040"; }},
      {"top", [] { return KDTOP() == -1 && field("NAME") == "K001"; }},
      {"skip", [] { return KDSKIP(1) == -1 && field("NAME") == "K018"; }},
  };
  for (const WaitingRead& r : reads) {
    ASSERT_EQ(KDSEEK("K017"), -1);  // everything this program holds is current
    ChildProcess other = holding_the_index();
    ASSERT_TRUE(other.wait_ready()) << other.finish();
    pause_ms(kWalkReuse);
    LockRefusals refusals;
    Clock::time_point let_go{};
    std::thread releaser([&] {
      if (refusals.wait_for_refusal()) let_go = Clock::now();
      other.release();
    });
    const bool answered = r.read();
    const Clock::time_point done = Clock::now();
    releaser.join();
    EXPECT_TRUE(answered) << r.what << ": " << field("NAME");
    EXPECT_NE(let_go, Clock::time_point{}) << r.what << ": the read never met the lock";
    EXPECT_GE(done, let_go) << r.what << ": answered before the other program let go";
    EXPECT_EQ(errors(), std::vector<int>{}) << r.what;
    EXPECT_EQ(other.finish(), 0) << r.what;
  }
  EXPECT_EQ(KDSEEK("K039 "), -1);  // changed four times
  EXPECT_EQ(KDSEEK("K039A"), 0);
}

// Busy for the whole retry time: never "not found" or an empty table without a word.
struct BusyRead {
  const char* what;
  std::function<int16_t()> read;
  std::vector<int> asked;  // retry questions
};

TEST_F(SharingTest, AnIndexBusyForTheWholeRetryTimeIsReported) {
  KDSETLOCKS(0);
  KDLOCKRETRY(1, 0);
  const std::vector<BusyRead> reads = {
      {"seek", [] { return KDSEEK("K017"); }, {}},
      {"bottom", [] { return KDBOTTOM(); }, {}},
      {"skip", [] { return KDSKIP(1); }, {engine::kRetrySkip}},
  };
  for (const BusyRead& r : reads) {
    ASSERT_EQ(KDSEEK("K016"), -1);
    ChildProcess other = holding_the_index();
    ASSERT_TRUE(other.wait_ready());
    pause_ms(kWalkReuse);
    RetryScript script({0});
    EXPECT_EQ(r.read(), 0) << r.what;
    EXPECT_EQ(script.asked(), r.asked) << r.what;
    // Without a question to ask, the lock error is reported.
    EXPECT_EQ(errors(), r.asked.empty() ? std::vector<int>{610} : std::vector<int>{}) << r.what;
    EXPECT_EQ(other.finish(), 0) << r.what;
  }
}

// In lock mode 1 a seek finds record 5 while the other program holds it and goes on to write
// it, which needs the index lock: the seek waits for the record without the index lock, and
// shows the record as written, or seeks again when the write took the key away.
struct RecordChange {
  const char* what;
  const char* name;
  const char* code;
  int16_t found;
};

TEST_F(SharingTest, ALockModeOneReadAndAWriteOfItsRecordDoNotWaitForEachOther) {
  KDSETLOCKS(1);
  KDLOCKRETRY(0, 5);
  for (const RecordChange& c : {RecordChange{"a field beside the key", "K005", "NEW", -1},
                                RecordChange{"the key", "Z005", "NEW", 0}}) {
    ASSERT_EQ(KDSEEK("K004"), -1);
    ASSERT_EQ(KDUNLOCK(), -1);
    const auto started = Clock::now();
    ChildProcess other = other_program([c](const ChildSide& side) {
      KDGO(5);
      if (KDLOCKRECORD() != -1) return 12;
      side.ready();
      side.wait_release();  // once the seek met the record's lock
      KDREPLSTRING("NAME", c.name);
      KDREPLSTRING("CODE", c.code);
      const bool written = KDWRITE() == -1;
      KDUNLOCK();
      return written ? 0 : 13;
    });
    ASSERT_TRUE(other.wait_ready());
    LockRefusals refusals;
    std::thread releaser([&] {
      EXPECT_TRUE(refusals.wait_for_refusal()) << c.what << ": the seek never met the record's lock";
      other.release();
    });
    EXPECT_EQ(KDSEEK("K005"), c.found) << c.what;
    releaser.join();
    if (c.found == -1) {
      EXPECT_EQ(field("CODE"), c.code) << c.what;
    } else {
      EXPECT_EQ(KDEOF(), -1) << c.what;
    }
    EXPECT_EQ(errors(), std::vector<int>{}) << c.what;
    EXPECT_EQ(other.finish(), 0) << c.what;
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(3)) << c.what;  // nobody waited it out
    KDUNLOCK();
  }
  EXPECT_EQ(KDSEEK("Z005"), -1);
  EXPECT_EQ(KDRECNO(), 5);
}

// A walk reads records ahead; the other program then re-keys one of them, and a seek of the
// new key must show the record as written, not the copy read a moment before. The reuse lasts
// 50 ms: a round that took longer proves nothing, so there are twenty.
TEST_F(SharingTest, ARecordFoundByAKeyJustWrittenIsShownAsWritten) {
  KDSETLOCKS(0);
  ChildProcess other([this](const ChildSide& side) {
    if (KDUSEDBF(table().c_str()) == 0 || KDUSENTX(ntx().c_str()) == 0) return 10;
    side.ready();
    for (int round = 1; round <= 20; ++round) {
      side.wait_release();
      KDGO(20 + round);
      KDREPLSTRING("NAME", label('A', 20 + round).c_str());
      if (KDWRITE() != -1 || KDUNLOCK() != -1) return 11;
      side.ready();
    }
    return 0;
  });
  ASSERT_TRUE(other.wait_ready());
  int conclusive = 0;
  for (int round = 1; round <= 20; ++round) {
    ASSERT_EQ(KDTOP(), -1);
    ASSERT_EQ(KDSKIP(2), -1);  // the records from here on are read ahead
    const auto filled = Clock::now();
    other.release();
    ASSERT_TRUE(other.wait_ready());
    const std::string key = label('A', 20 + round);
    ASSERT_EQ(KDSEEK(key.c_str()), -1) << key;
    EXPECT_EQ(field("NAME"), key);
    if (Clock::now() - filled < std::chrono::milliseconds(40)) ++conclusive;
  }
  RecordProperty("rounds_inside_the_reuse", conclusive);
  EXPECT_EQ(errors(), std::vector<int>{});
  EXPECT_EQ(other.finish(), 0);
}

// The table is read ahead before its index is opened; another program re-keys a record the
// window holds; the index then opened knows the new key from its header at once, and a read
// under its lock changes nothing it knows. The record it finds must still be read as written.
// The reuse clock stands still, so the window is young however slow the machine.
TEST_F(SharingTest, ARecordReadAheadBeforeItsIndexWasOpenedIsShownAsWritten) {
  KDSETLOCKS(0);
  KDCLOSEALL();
  engine::set_stamp_clock([] { return int64_t{1}; });
  ChildProcess other([this](const ChildSide& side) {
    engine::set_stamp_clock(nullptr);
    side.wait_release();
    if (KDUSEDBF(table().c_str()) == 0 || KDUSENTX(ntx().c_str()) == 0) return 10;
    KDGO(30);
    KDREPLSTRING("NAME", "A030");
    if (KDWRITE() != -1 || KDUNLOCK() != -1) return 11;
    side.ready();
    return 0;
  });
  ASSERT_GT(KDUSEDBF(table().c_str()), 0);
  ASSERT_EQ(KDSKIP(1), -1);  // records 2 to 40 are read ahead
  other.release();
  ASSERT_TRUE(other.wait_ready());
  ASSERT_GT(KDUSENTX(ntx().c_str()), 0);
  ASSERT_EQ(KDSEEK("A030"), -1);
  EXPECT_EQ(KDRECNO(), 30);
  EXPECT_EQ(field("NAME"), "A030");
  engine::set_stamp_clock(nullptr);
  EXPECT_EQ(errors(), std::vector<int>{});
  EXPECT_EQ(other.finish(), 0);
}

// The free list as the other programs keep it: the next free page in the child of the first
// item of a page with no keys; and as older files of ours keep it, in the first four bytes.
struct FreeLayout {
  const char* what;
  bool peer;
};
void PrintTo(const FreeLayout& layout, std::ostream* out) { *out << layout.what; }

class FreePagesTest : public IndexTest, public ::testing::WithParamInterface<FreeLayout> {};

TEST_P(FreePagesTest, ThePagesOfTheFreeListAreReusedBeforeTheFileGrows) {
  NtxBuilder builder(10, "KEY");
  builder.tree(numbered_entries(300, 10), 40);  // 8 leaves of 37 or 38 keys under a root
  const uint32_t second = builder.page({});
  const uint32_t first = builder.page({});
  for (auto [page, next] : {std::pair{first, second}, std::pair{second, uint32_t{0}}}) {
    if (GetParam().peer) {
      builder.put32(page + builder.page_bytes(page)[2] + 256u * builder.page_bytes(page)[3], next);
    } else {
      builder.put32(page, next);
    }
  }
  builder.free_list(first);
  const std::string path = file("f.ntx");
  builder.write(path);
  const auto length = std::filesystem::file_size(path);
  const int d = open_file(path);
  ASSERT_GE(d, 0);
  ASSERT_EQ(index::lock_index(d), 0);
  // Keys between K0001 and K0002 fill the first leaf: it splits twice.
  for (int i = 0; i < 50; ++i) {
    std::string key = "K0001" + std::to_string(100 + i);
    key.resize(10, ' ');
    ASSERT_EQ(index::insert_key(d, reinterpret_cast<const uint8_t*>(key.data()), 1000u + i), 0);
  }
  ASSERT_EQ(index::release_index(d), 0);
  EXPECT_EQ(std::filesystem::file_size(path), length) << GetParam().what;
  const TreeReport report = check_tree(path);
  EXPECT_EQ(report.problem, "") << GetParam().what;
  EXPECT_EQ(report.free_pages, 0);
  EXPECT_EQ(walk(d).size(), 350u);
  EXPECT_EQ(errors(), std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Layouts, FreePagesTest,
                         ::testing::Values(FreeLayout{"as other programs free pages", true},
                                           FreeLayout{"as older files of ours", false}));

// Two programs re-key their halves of the table over and over in one index: the keys move to
// the right, the leaves on the left empty and go to the free list, and the new keys' leaves
// come from it, whichever program freed them.
TEST_F(SharingTest, TwoProgramsFreeAndReusePagesOfOneIndex) {
  KDCLOSEALL();
  DbfBuilder builder({{"NAME", 'C', 60}});
  for (int i = 1; i <= 120; ++i) builder.record({"00" + label('R', i)});
  builder.write(file("w.dbf"));
  ASSERT_GT(KDUSEDBF(file("w.dbf").c_str()), 0);
  ASSERT_GT(KDCREATENTX(file("W.NTX").c_str(), "NAME"), 0);  // 12 keys a page
  KDCLOSEALL();
  auto rekeying = [this](int parity, int16_t locks) {
    return ChildProcess([=, this](const ChildSide& side) {
      if (KDUSEDBF(file("w.dbf").c_str()) == 0 || KDUSENTX(file("W.NTX").c_str()) == 0) return 10;
      KDSETLOCKS(locks);
      KDLOCKRETRY(0, 10);
      side.wait_release();
      for (int round = 1; round <= 4; ++round) {
        for (int i = 1 + parity; i <= 120; i += 2) {
          const std::string name = (round < 10 ? "0" : "") + std::to_string(round) + label('R', i);
          if (KDGO(i) != -1) return 11;
          KDREPLSTRING("NAME", name.c_str());
          if (KDWRITE() != -1 || KDUNLOCK() != -1) return 12;
        }
      }
      return 0;
    });
  };
  ChildProcess odd = rekeying(0, 1);
  ChildProcess even = rekeying(1, 0);
  odd.release();
  even.release();
  EXPECT_EQ(odd.finish(), 0);
  EXPECT_EQ(even.finish(), 0);
  const TreeReport report = check_tree(file("W.NTX"));
  EXPECT_EQ(report.problem, "");
  ASSERT_GT(KDUSEDBF(file("w.dbf").c_str()), 0);
  const int16_t number = KDUSENTX(file("W.NTX").c_str());
  ASSERT_GT(number, 0);
  EXPECT_EQ(KDTESTNTX(number), -1);
  for (int i = 1; i <= 120; ++i) {
    ASSERT_EQ(KDSEEK(("04" + label('R', i)).c_str()), -1) << i;
    EXPECT_EQ(KDRECNO(), i);
  }
  EXPECT_EQ(errors(), std::vector<int>{});
}

}  // namespace
}  // namespace kordin::testing
