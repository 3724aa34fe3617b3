// Two programs and one memo file: memos written by both at once each get blocks of their own,
// and a pack does not switch the memo file under a memo another program is writing.
#include <csignal>

#include "engine/crash_points.h"
#include "engine/error_numbers.h"
#include "memo/memo_maintenance.h"
#include "tests/engine/child_process.h"
#include "tests/memo/memo_fixture.h"

namespace kordin::testing {
namespace {

// Version `round` of record `record`'s memo: its prefix names both, its length (one to four
// blocks) follows from them, so a memo overwritten by another is seen.
std::string memo_for(int record, int round) {
  const std::string text = sample_text(record, 100u + static_cast<size_t>(record * 37 + round * 91) % 1500u);
  return "#" + std::to_string(round) + text;
}

std::string memo_of(int record) {
  KDGO(record);
  return reinterpret_cast<const char*>(KDMEMOREAD("NOTES", 0));
}

class SharedMemoFileTest : public MemoTest {
 protected:
  void SetUp() override {
    MemoTest::SetUp();
    memo::install_memo_maintenance();
    KDSETMETERS(0);
  }
  void TearDown() override {
    engine::set_crash_point_hook(nullptr);
    MemoTest::TearDown();
  }
};

// Both programs replace the memos of their own records (odd ones, even ones) over and over,
// reading each back at once: without the memo file's lock both take the same free blocks.
TEST_F(SharedMemoFileTest, TwoProgramsWritingMemosAtOnceKeepEachOthersMemos) {
  constexpr int kRecords = 20, kRounds = 150;
  open_memo_table(kRecords);
  KDCLOSEALL();
  auto writer = [this](int parity) {
    return ChildProcess([=, this](const ChildSide& side) {
      if (KDUSEDBF(table_.c_str()) != 1) return 1;
      KDLOCKRETRY(0, 10);
      side.ready();
      side.wait_release();
      for (int round = 1; round <= kRounds; ++round) {
        for (int record = 1 + parity; record <= kRecords; record += 2) {
          KDGO(record);
          if (KDREPLMEMO("NOTES", memo_for(record, round).c_str()) != -1) return 2;
          if (memo_of(record) != memo_for(record, round)) return 3;
        }
      }
      return KDCLOSE() == -1 ? 0 : 4;
    });
  };
  ChildProcess odd = writer(0);
  ChildProcess even = writer(1);
  ASSERT_TRUE(odd.wait_ready());
  ASSERT_TRUE(even.wait_ready());
  odd.release();
  even.release();
  EXPECT_EQ(odd.finish(), 0) << "odd records: " << odd.how_it_ended() << " (3: a memo read back another's text)";
  EXPECT_EQ(even.finish(), 0) << "even records: " << even.how_it_ended();
  ASSERT_EQ(KDUSEDBF(table_.c_str()), 1);
  for (int record = 1; record <= kRecords; ++record) {
    EXPECT_EQ(memo_of(record), memo_for(record, kRounds)) << "record " << record;
  }
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

// One program packs and stops with its records in place, before it switches the memo file;
// another is half way through a memo of record 1 (its blocks taken and written in the old
// memo file, the record not yet). The pack must wait for that memo before it copies the new
// memo file over the old one: otherwise the record is written once the pack lets the table go,
// pointing at blocks the switch gave to other memos or cut off.
TEST_F(SharedMemoFileTest, APackDoesNotSwitchTheMemoFileUnderAMemoBeingWritten) {
  constexpr int kRecords = 8;
  open_memo_table(kRecords);
  for (int record = 1; record <= kRecords; ++record) {
    KDGO(record);
    ASSERT_EQ(KDREPLMEMO("NOTES", memo_for(record, 0).c_str()), -1);
  }
  for (int record : {3, 6}) {
    KDGO(record);
    KDDELETEREC();
  }
  KDCLOSEALL();
  ChildProcess packer([this](const ChildSide& side) {
    pause_at(engine::CrashPoint::kPackTableCut, side);
    KDLOCKRETRY(0, 10);
    if (KDUSEDBF(table_.c_str()) != 1) return 1;
    return KDPACK(0) == -1 ? 0 : 2;
  });
  ASSERT_TRUE(packer.wait_ready()) << packer.how_it_ended();
  ChildProcess writer([this](const ChildSide& side) {
    pause_at(engine::CrashPoint::kMemoContentsWritten, side);
    KDSETLOCKS(0);       // reads take no lock: the pack's lock does not stop the read
    KDLOCKRETRY(0, 1);   // the record's lock is the pack's until the pack is done
    if (KDUSEDBF(table_.c_str()) != 1) return 1;
    KDGO(1);
    const int16_t written = KDREPLMEMO("NOTES", memo_for(1, 1).c_str());
    if (written == -1) return 0;
    // The record stayed busy for the retry time: the write is given up and said so.
    return written == 0 && errors() == std::vector<int>{engine::kErrMemoWrite} ? 5 : 2;
  });
  ASSERT_TRUE(writer.wait_ready()) << writer.how_it_ended();
  packer.release();
  writer.release();
  const int wrote = writer.finish();
  EXPECT_EQ(packer.finish(), 0) << packer.how_it_ended();
  ASSERT_TRUE(wrote == 0 || wrote == 5) << "the writer " << writer.how_it_ended();
  ASSERT_EQ(KDUSEDBF(table_.c_str()), 1);
  ASSERT_EQ(KDNUMRECS(), kRecords - 2);
  int n = 0;
  for (int record = 1; record <= kRecords; ++record) {
    if (record == 3 || record == 6) continue;
    const int round = record == 1 && wrote == 0 ? 1 : 0;
    EXPECT_EQ(memo_of(++n), memo_for(record, round)) << "record " << n << ", formerly " << record;
  }
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

}  // namespace
}  // namespace kordin::testing
