/*
 * Checks a table of equal-sized records kept in one global memory block and addressed by index.
 * Free records form a chain through their first word, while taken records carry previous and next
 * links in the same place, so the tests read raw words as well as calling the accessors. They
 * follow a table through make, take, give_back, growth and resize, and confirm what survives each
 * step or a refusal. Callers hold on to records by index, since growth and resizing rebuild the
 * room behind them. The reported errors are emptied by each take_reported_errors call.
 */
#include "engine/slot_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/error_numbers.h"
#include "platform/kernel/global_memory.h"

namespace kordin::engine::testing {
// The error numbers reported through report_error since the last call.
std::vector<int> take_reported_errors();
}  // namespace kordin::engine::testing

namespace kordin::engine {
namespace {

using testing::take_reported_errors;
using Errors = std::vector<int>;

// The header lies directly before the first record, hence the negative step. Reading it as
// unsigned keeps values above 32767 positive, and memcpy avoids relying on alignment.
int header_word(const SlotTable& table, int offset) {
  uint16_t value;
  std::memcpy(&value, table.first_record() - kSlotHeaderBytes + offset, sizeof value);
  return value;
}

// Meaningful just while the record is free: once it is taken, the same two bytes hold its previous
// link.
int free_word(const SlotTable& table, int index) {
  int16_t value;
  std::memcpy(&value, table.record(index), sizeof value);
  return value;
}

// A record shaped like the engine's own: links first, then pointers and numbers.
struct Entry {
  // The two links must stay first and in this order, because the table itself reads and writes
  // them there.
  int16_t previous;
  int16_t next;
  void* owner;
  int32_t number;
};

class SlotTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    take_reported_errors();
    // Together with the check in TearDown this proves that every global block a test took was
    // given back, including those replaced by growth or resize.
    blocks_before_ = kernel::global_blocks_in_use();
  }
  void TearDown() override {
    table_.release();
    EXPECT_EQ(kernel::global_blocks_in_use(), blocks_before_);
  }
  // Takes n records, each linked before the previous one taken (a chain with the newest first).
  std::vector<int> take_chain(int n) {
    // The first element is the tail of the chain and the last element its head: three records give
    // 2, 1, 0 when followed by next.
    std::vector<int> taken;
    int head = -1;
    for (int i = 0; i < n; ++i) taken.push_back(head = table_.take(head));
    return taken;
  }
  SlotTable table_;
  int blocks_before_ = 0;
};

TEST_F(SlotTableTest, MakeLaysOutHeaderAndChainsEveryRecordFree) {
  ASSERT_EQ(table_.make(16, sizeof(Entry), 5), 0);
  EXPECT_EQ(header_word(table_, 0), table_.handle());
  EXPECT_EQ(header_word(table_, 2), 0);   // first free
  EXPECT_EQ(header_word(table_, 4), 16);  // count
  EXPECT_EQ(header_word(table_, 6), static_cast<int>(sizeof(Entry)));
  EXPECT_EQ(header_word(table_, 8), 5);
  // The last free record names 16, one past the end. Reaching that index is what tells take that
  // the table is full.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(free_word(table_, i), i + 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(table_.first_record()) % 16, 0u);
  EXPECT_EQ(GlobalSize(table_.handle()), static_cast<DWORD>(kSlotPrefixBytes + 16 * sizeof(Entry)));
}

TEST_F(SlotTableTest, MakeRaisesValuesBelowOneAndKeepsRoomForTheLinks) {
  // Count and growth are raised to 1, and the record size to the bytes the two links need, since a
  // smaller record could not be chained.
  ASSERT_EQ(table_.make(0, 0, -3), 0);
  EXPECT_EQ(table_.count(), 1);
  EXPECT_EQ(table_.size(), kSlotLinkBytes);
  EXPECT_EQ(table_.growth(), 1);
}

TEST_F(SlotTableTest, TableMustFitInOneSegment) {
  // 10 + 163 × 402 is exactly 65536.
  EXPECT_EQ(table_.make(163, 402, 5), 0);
  EXPECT_EQ(take_reported_errors(), Errors{});
  // One more record needs 10 + 164 × 402 = 65938 bytes, over the limit of 65536. The failed make
  // also leaves no table behind, although the one before it had succeeded.
  EXPECT_EQ(table_.make(164, 402, 5), -1);
  EXPECT_EQ(take_reported_errors(), Errors{kErrAllocation});
  EXPECT_FALSE(table_.exists());
}

TEST_F(SlotTableTest, MakeReportsOutOfMemoryWhenNoBlockCanBeHad) {
  std::vector<HGLOBAL> hoard;
  // Takes one-byte blocks until GlobalAlloc refuses, so that even a tiny table cannot get one.
  // They are freed before the checks, as TearDown compares the number of blocks in use.
  for (HGLOBAL h; (h = GlobalAlloc(GMEM_FIXED, 1)) != 0;) hoard.push_back(h);
  EXPECT_EQ(table_.make(4, 8, 5), -1);
  for (HGLOBAL h : hoard) GlobalFree(h);
  EXPECT_EQ(take_reported_errors(), Errors{kErrOutOfMemory});
}

TEST_F(SlotTableTest, TakeZeroesTheRecordAndLinksItBeforeTheGivenOne) {
  ASSERT_EQ(table_.make(4, sizeof(Entry), 5), 0);
  // -1 stands for no neighbour: the record starts a chain of its own.
  const int first = table_.take(-1);
  const int second = table_.take(first);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(table_.previous(first), second);
  EXPECT_EQ(table_.next(first), -1);
  EXPECT_EQ(table_.previous(second), -1);
  EXPECT_EQ(table_.next(second), first);

  // Leaves the record dirty, so that the zeros found after it is taken again must come from take.
  table_.at<Entry>(second)->number = 77;
  table_.at<Entry>(second)->owner = &table_;
  table_.give_back(second);
  const int again = table_.take(first);
  ASSERT_EQ(again, second);  // the free list hands back the newest free record first
  EXPECT_EQ(table_.at<Entry>(again)->number, 0);
  EXPECT_EQ(table_.at<Entry>(again)->owner, nullptr);
  EXPECT_EQ(table_.at<Entry>(again)->next, first);
}

TEST_F(SlotTableTest, FullTableGrowsByItsStepAndKeepsRecords) {
  ASSERT_EQ(table_.make(16, sizeof(Entry), 5), 0);
  const std::vector<int> taken = take_chain(16);
  for (int index : taken) table_.at<Entry>(index)->number = 1000 + index;

  // All 16 records are in use, so this take first adds the growth step of 5, giving 21 records,
  // and then hands out the first new one.
  const int seventeenth = table_.take(taken.back());
  EXPECT_EQ(seventeenth, 16);
  EXPECT_EQ(table_.count(), 21);
  for (int index : taken) EXPECT_EQ(table_.at<Entry>(index)->number, 1000 + index);
  EXPECT_EQ(table_.next(seventeenth), taken.back());
  EXPECT_EQ(table_.last_in_chain(seventeenth), taken.front());
  for (int i = 17; i < 21; ++i) EXPECT_EQ(free_word(table_, i), i + 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(table_.at<Entry>(20)) % alignof(Entry), 0u);

  // Uses up the four new free records without growing; the next take then goes from 21 to 26.
  for (int i = 17; i < 21; ++i) EXPECT_EQ(table_.take(-1), i);
  EXPECT_EQ(table_.count(), 21);
  EXPECT_EQ(table_.take(-1), 21);
  EXPECT_EQ(table_.count(), 26);
  EXPECT_EQ(take_reported_errors(), Errors{});
}

TEST_F(SlotTableTest, GrowthPastOneSegmentIsRefusedAndTheTableStays) {
  // 63 page buffers of 1036 bytes fit; five more would not.
  ASSERT_EQ(table_.make(63, 1036, 5), 0);
  take_chain(63);
  // A mark in the last record shows that the refused growth left the contents alone.
  table_.record(62)[100] = 0x5A;
  EXPECT_EQ(table_.take(-1), -1);
  EXPECT_EQ(take_reported_errors(), Errors{kErrAllocation});
  EXPECT_EQ(table_.count(), 63);
  EXPECT_EQ(table_.record(62)[100], 0x5A);
}

TEST_F(SlotTableTest, GiveBackAnswersANeighbour) {
  ASSERT_EQ(table_.make(8, sizeof(Entry), 5), 0);
  // Chain from the head: c, b, a.
  const std::vector<int> t = take_chain(3);
  const int a = t[0], b = t[1], c = t[2];
  EXPECT_EQ(table_.give_back(b), a);   // the next one when there is one
  EXPECT_EQ(table_.next(c), a);
  EXPECT_EQ(table_.previous(a), c);
  EXPECT_EQ(table_.give_back(a), c);   // else the previous one
  EXPECT_EQ(table_.give_back(c), -1);  // else none
  // Records go back on the front of the free list, so after b, a, c it reads c, a, b.
  EXPECT_EQ(table_.first_free(), c);
  EXPECT_EQ(free_word(table_, c), a);
  EXPECT_EQ(free_word(table_, a), b);
}

TEST_F(SlotTableTest, GiveBackOutsideTheTableReports1305) {
  ASSERT_EQ(table_.make(8, sizeof(Entry), 5), 0);
  // 8 is the first index past the end, and -1 is the value for no neighbour elsewhere. The answer
  // -2 keeps a bad index apart from -1, which means the record was freed and had no neighbours.
  for (int index : {8, -1, 30000}) {
    EXPECT_EQ(table_.give_back(index), -2) << index;
    EXPECT_EQ(take_reported_errors(), Errors{kErrDeallocation}) << index;
  }
  EXPECT_EQ(table_.first_free(), 0);
}

TEST_F(SlotTableTest, UnlinkLinkBeforeAndMoveKeepBothDirectionsConsistent) {
  ASSERT_EQ(table_.make(8, sizeof(Entry), 5), 0);
  const std::vector<int> t = take_chain(4);  // head d, c, b, a
  const int a = t[0], b = t[1], c = t[2], d = t[3];

  // Takes the head out and puts it before the tail, so the chain gets a new head and both of its
  // ends are exercised.
  table_.move(d, a);  // c, b, d, a
  EXPECT_EQ(table_.previous(c), -1);
  EXPECT_EQ(table_.next(b), d);
  EXPECT_EQ(table_.previous(d), b);
  EXPECT_EQ(table_.next(d), a);
  EXPECT_EQ(table_.previous(a), d);
  EXPECT_EQ(table_.last_in_chain(c), a);

  // The tail has no next record, so unlink answers the previous one, as give_back does. It must
  // also clear the links of a itself.
  EXPECT_EQ(table_.unlink(a), d);  // c, b, d
  EXPECT_EQ(table_.previous(a), -1);
  EXPECT_EQ(table_.next(a), -1);
  EXPECT_EQ(table_.next(d), -1);
  table_.link_before(c, a);  // a, c, b, d
  EXPECT_EQ(table_.next(a), c);
  EXPECT_EQ(table_.previous(c), a);
  EXPECT_EQ(table_.last_in_chain(a), d);
}

TEST_F(SlotTableTest, LastInChainStopsOnADamagedChain) {
  ASSERT_EQ(table_.make(4, sizeof(Entry), 5), 0);
  const std::vector<int> t = take_chain(2);
  // The two records now name each other as next. The walk has to end all the same; which of the
  // two it stops on is left open.
  table_.at<Entry>(t[0])->next = static_cast<int16_t>(t[1]);  // a loop
  const int last = table_.last_in_chain(t[1]);
  EXPECT_TRUE(last == t[0] || last == t[1]);
}

TEST_F(SlotTableTest, ResizeGivesUpContentsAndFreesEveryRecord) {
  ASSERT_EQ(table_.make(16, sizeof(Entry), 5), 0);
  take_chain(10);
  table_.at<Entry>(3)->number = 9;
  // Mind the differences from make: resize takes the record size before the count, and answers -1
  // for success and 0 for failure, where make answers 0 and -1.
  EXPECT_EQ(table_.resize(sizeof(Entry), 2, 5), -1);
  EXPECT_EQ(table_.count(), 2);
  EXPECT_EQ(table_.first_free(), 0);
  EXPECT_EQ(free_word(table_, 0), 1);
  EXPECT_EQ(free_word(table_, 1), 2);
  EXPECT_EQ(table_.record(0)[8], 0);

  EXPECT_EQ(table_.resize(1036, 50, 5), -1);
  EXPECT_EQ(table_.size(), 1036);
  EXPECT_EQ(table_.count(), 50);
  EXPECT_EQ(table_.take(-1), 0);
  EXPECT_EQ(take_reported_errors(), Errors{});
}

TEST_F(SlotTableTest, ResizeTooBigReports1300AndKeepsTheOldTable) {
  ASSERT_EQ(table_.make(16, sizeof(Entry), 5), 0);
  const int kept = table_.take(-1);
  table_.at<Entry>(kept)->number = 5;
  // 10 + 64 × 1036 = 66314 bytes do not fit in one segment. Unlike a failed make, a failed resize
  // keeps the existing table and its contents.
  EXPECT_EQ(table_.resize(1036, 64, 5), 0);
  EXPECT_EQ(take_reported_errors(), Errors{kErrAllocation});
  EXPECT_EQ(table_.count(), 16);
  EXPECT_EQ(table_.at<Entry>(kept)->number, 5);
}

TEST_F(SlotTableTest, ResizeOfAReleasedTableBuildsItAgain) {
  ASSERT_EQ(table_.make(16, sizeof(Entry), 5), 0);
  table_.release();
  // With no block left to resize, a new one is made, and its header must carry the new handle.
  EXPECT_EQ(table_.resize(sizeof(Entry), 12, 5), -1);
  EXPECT_EQ(table_.count(), 12);
  EXPECT_EQ(header_word(table_, 0), table_.handle());
}

TEST_F(SlotTableTest, AccessOutsideTheTableGivesNull) {
  ASSERT_EQ(table_.make(2, 4, 5), 0);
  EXPECT_EQ(table_.record(2), nullptr);
  EXPECT_EQ(table_.record(-1), nullptr);
  EXPECT_EQ(table_.at<Entry>(0), nullptr);  // the record is smaller than the type
}

}  // namespace
}  // namespace kordin::engine
