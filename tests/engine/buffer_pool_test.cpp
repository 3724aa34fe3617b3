/*
 * Drives a pool that hands out pieces from the front of one global memory block. Set-up fixes the
 * size, a take moves the used part forward, and a mark or a saved state moves it back, so free
 * bytes and piece addresses show what every step did. The fixture owns the pool and watches the
 * count of global blocks, so a block left behind fails the test that lost it.
 */
#include "engine/buffer_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/global_memory.h"

namespace kordin::engine {
namespace {

// The hook takes no arguments, so its count lives outside the fixture and has to be reset by the
// test that reads it.
int hook_calls = 0;
void count_hook_call() { ++hook_calls; }

class BufferPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { blocks_before_ = kernel::global_blocks_in_use(); }
  void TearDown() override {
    // The pool has to go first: a block it still held would count as left over.
    pool_.set_up(0);
    EXPECT_EQ(kernel::global_blocks_in_use(), blocks_before_);
  }
  // The pool's first byte: an unaligned take from an untouched pool starts there.
  uint8_t* base() { return static_cast<uint8_t*>(pool_.take(0, 1)); }
  BufferPool pool_;
  int blocks_before_ = 0;
};

TEST_F(BufferPoolTest, SetUpAnswersTheSizeZeroOrNoBlock) {
  EXPECT_EQ(pool_.set_up(kPoolSize), kPoolSize);
  EXPECT_EQ(pool_.free_bytes(), kPoolSize);
  EXPECT_EQ(pool_.set_up(0), 0);
  EXPECT_FALSE(pool_.exists());
  EXPECT_EQ(pool_.free_bytes(), 0);
  EXPECT_EQ(pool_.take(1, 1), nullptr);
  EXPECT_EQ(pool_.set_up(65505), kPoolNoBlock);  // beyond what is attempted
  EXPECT_FALSE(pool_.exists());
  EXPECT_EQ(pool_.set_up(65504), 65504);
}

TEST_F(BufferPoolTest, SetUpWithoutMemoryWorksWithoutAPool) {
  std::vector<HGLOBAL> hoard;
  // One-byte blocks are taken until GlobalAlloc gives 0, so set_up finds no block either. They go
  // back before the checks, as teardown compares block counts.
  for (HGLOBAL h; (h = GlobalAlloc(GMEM_FIXED, 1)) != 0;) hoard.push_back(h);
  const int32_t result = pool_.set_up(kPoolSize);
  for (HGLOBAL h : hoard) GlobalFree(h);
  EXPECT_EQ(result, kPoolNoBlock);
  EXPECT_EQ(pool_.free_bytes(), 0);
}

TEST_F(BufferPoolTest, PiecesOfSeveralItemsSkipToTheNextSixteen) {
  struct Case {
    uint32_t used;
    uint32_t count;
    uint32_t skipped;
  };
  // With two or more items the skip is 16 - used % 16, so a position already on a multiple of 16
  // still moves on by 16. For 10 used and 2 items of 8 bytes, the piece starts at 16 and 1024 - 10
  // - 6 - 16 = 992 bytes stay free.
  for (const Case& c : {Case{10, 2, 6}, Case{16, 2, 16}, Case{0, 2, 16}, Case{1, 5, 15},
                        Case{10, 1, 0}, Case{16, 0, 0}}) {
    ASSERT_EQ(pool_.set_up(1024), 1024);
    uint8_t* start = base();
    ASSERT_NE(pool_.take(c.used, 1), nullptr);
    auto* piece = static_cast<uint8_t*>(pool_.take(8, c.count));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece - start, c.used + c.skipped) << c.used << " used, count " << c.count;
    EXPECT_EQ(pool_.free_bytes(), int32_t(1024 - c.used - c.skipped - 8 * c.count));
    if (c.count >= 2) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(piece) % 16, 0u);
    }
  }
}

TEST_F(BufferPoolTest, PieceThatDoesNotFitGivesNullAndTakesNothing) {
  ASSERT_EQ(pool_.set_up(100), 100);
  ASSERT_NE(pool_.take(10, 1), nullptr);
  EXPECT_EQ(pool_.take(43, 2), nullptr);  // 6 padding + 86 > 90
  EXPECT_EQ(pool_.free_bytes(), 90);
  EXPECT_NE(pool_.take(42, 2), nullptr);  // 6 + 84 == 90
  EXPECT_EQ(pool_.free_bytes(), 0);
  EXPECT_EQ(pool_.take(0x10000, 0x10000), nullptr);  // no overflow into a small request
}

TEST_F(BufferPoolTest, MarkReleaseAndSavedState) {
  ASSERT_EQ(pool_.set_up(1000), 1000);
  uint8_t* start = base();
  pool_.take(100, 1);
  pool_.set_mark();
  pool_.take(200, 1);
  EXPECT_EQ(pool_.free_bytes(), 700);
  pool_.release_to_mark();
  EXPECT_EQ(pool_.free_bytes(), 900);
  EXPECT_EQ(pool_.take(1, 1), start + 100);  // taken again from the top of the used part

  // The saved state has 101 bytes used and the mark at 100. After the restore 899 are free, and
  // releasing to the mark gives 900, so the state carries both positions.
  const PoolState saved = pool_.save_state();
  pool_.take(50, 1);
  pool_.release_all();
  EXPECT_EQ(pool_.free_bytes(), 1000);
  pool_.release_to_mark();
  EXPECT_EQ(pool_.free_bytes(), 1000);  // release all moved the mark too
  pool_.restore_state(saved);
  EXPECT_EQ(pool_.free_bytes(), 899);
  pool_.release_to_mark();
  EXPECT_EQ(pool_.free_bytes(), 900);
}

TEST_F(BufferPoolTest, ReplacingAPoolCallsTheHookBeforeFreeingIt) {
  hook_calls = 0;
  pool_.set_before_release(count_hook_call);
  pool_.set_up(kPoolSize);
  EXPECT_EQ(hook_calls, 0);  // nothing to release yet
  const int blocks = kernel::global_blocks_in_use();
  pool_.set_up(kPoolSize);
  EXPECT_EQ(hook_calls, 1);
  EXPECT_EQ(kernel::global_blocks_in_use(), blocks);
  pool_.set_up(0);
  EXPECT_EQ(hook_calls, 2);
  EXPECT_EQ(kernel::global_blocks_in_use(), blocks - 1);
  pool_.set_up(0);
  EXPECT_EQ(hook_calls, 2);
  pool_.set_before_release(nullptr);
}

}  // namespace
}  // namespace kordin::engine
