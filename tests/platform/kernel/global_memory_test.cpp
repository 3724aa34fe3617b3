// Global memory: the handle table, block contents across reallocation, failures and threads.
#include "platform/kernel/global_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace kordin::kernel {
namespace {

// Drives the GlobalAlloc family through its handles and checks what callers rely on: lock counts,
// contents, sizes and refusals. Contents are tested by filling a block with one byte value, doing
// something to it, and scanning it with all_bytes, which answers true for a count of zero. The
// tests share the process-wide table of blocks, so the fixture notes the number in use before a
// test and compares it afterwards. A test must therefore free what it allocates, and join its
// threads, before it returns.
bool all_bytes(const void* data, size_t count, unsigned char value) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] != value) return false;
  }
  return true;
}

class GlobalMemory : public ::testing::Test {
 protected:
  // A baseline rather than zero, so blocks that exist before the test do not count as leaks.
  void SetUp() override { baseline_ = global_blocks_in_use(); }
  void TearDown() override { EXPECT_EQ(global_blocks_in_use(), baseline_) << "blocks leaked"; }
  int baseline_ = 0;
};

TEST_F(GlobalMemory, LifeOfABlock) {
  const HGLOBAL block = GlobalAlloc(GHND, 100);
  ASSERT_NE(block, 0);
  EXPECT_EQ(GlobalSize(block), 100u);
  auto* data = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 16, 0u);
  EXPECT_TRUE(all_bytes(data, 100, 0));
  // Two locks are now held. The first unlock leaves one and answers TRUE, the second reaches zero
  // and answers FALSE. A third also answers FALSE, so that result does not tell a last release
  // from a surplus one.
  EXPECT_EQ(GlobalLock(block), data);  // locked twice: the same address
  EXPECT_EQ(GlobalUnlock(block), TRUE);
  EXPECT_EQ(GlobalUnlock(block), FALSE);
  EXPECT_EQ(GlobalUnlock(block), FALSE);  // not locked any more

  EXPECT_EQ(GlobalFree(block), 0);
  // GlobalFree answers 0 on success and the handle itself on failure. Nothing may be allocated
  // between here and the end of the test, since a freed handle can be given out again and would
  // then be valid.
  EXPECT_EQ(GlobalFree(block), block) << "a double free must fail";
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(GlobalReAlloc(block, 10, GMEM_MOVEABLE), 0);
}

TEST_F(GlobalMemory, HandlesThatAreNotInUseFail) {
  // Zero is what a failed allocation returns; 65535 is the largest value 16 bits can hold.
  for (const HGLOBAL handle : {HGLOBAL{0}, HGLOBAL{65535}}) {
    EXPECT_EQ(GlobalLock(handle), nullptr);
    EXPECT_EQ(GlobalSize(handle), 0u);
    EXPECT_EQ(GlobalFree(handle), handle);
    EXPECT_EQ(GlobalUnlock(handle), FALSE);
    EXPECT_EQ(GlobalReAlloc(handle, 10, GMEM_MOVEABLE), 0);
  }
}

TEST_F(GlobalMemory, AHandleCarryingBlockIsFreedFromItsDataPointer) {
  // Two bytes for the handle itself, then 30 for the owner, who keeps only the address after the
  // handle and steps back two bytes to find it.
  const HGLOBAL block = GlobalAlloc(GPTR, 2 + 30);
  auto* start = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(start, nullptr);
  std::memcpy(start, &block, sizeof block);
  unsigned char* data = start + 2;  // what the owner keeps

  HGLOBAL recovered = 0;
  std::memcpy(&recovered, data - 2, sizeof recovered);
  EXPECT_EQ(recovered, block);
  GlobalUnlock(recovered);
  EXPECT_EQ(GlobalFree(recovered), 0);
}

TEST_F(GlobalMemory, ReallocationKeepsContentsAndZeroFillsGrowth) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 40);
  std::memset(GlobalLock(block), 0xAB, 40);
  GlobalUnlock(block);

  // The handle survives the growth but the address may not, so the data pointer is fetched again
  // with GlobalLock afterwards.
  ASSERT_EQ(GlobalReAlloc(block, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
  auto* data = static_cast<unsigned char*>(GlobalLock(block));
  EXPECT_EQ(GlobalSize(block), 100000u);
  EXPECT_TRUE(all_bytes(data, 40, 0xAB));
  EXPECT_TRUE(all_bytes(data + 40, 100000 - 40, 0));
  std::memset(data, 0xCD, 100000);
  GlobalUnlock(block);

  // Shrinking and growing again within the old room must not bring the old bytes back.
  ASSERT_EQ(GlobalReAlloc(block, 10, GMEM_MOVEABLE), block);
  EXPECT_EQ(GlobalSize(block), 10u);
  // Bytes 10 to 49 last held 0xCD. They must read as zero although no new memory is needed, so the
  // filling has to start at the current size, 10, and not at the end of the old room.
  ASSERT_EQ(GlobalReAlloc(block, 50, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
  data = static_cast<unsigned char*>(GlobalLock(block));
  EXPECT_TRUE(all_bytes(data, 10, 0xCD));
  EXPECT_TRUE(all_bytes(data + 10, 40, 0));
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST_F(GlobalMemory, AFailedReallocationLeavesTheBlockAsItWas) {
  const HGLOBAL block = GlobalAlloc(GMEM_FIXED, 16);
  auto* data = static_cast<unsigned char*>(GlobalLock(block));
  std::memset(data, 0x5A, 16);

  // Someone holds the address of a fixed block: it may not move unless the caller allows it.
  EXPECT_EQ(GlobalReAlloc(block, 4096, 0), 0);
  // A corrupt size never reaches the allocator.
  EXPECT_EQ(GlobalReAlloc(block, 0xFFFFFFFFu, GMEM_MOVEABLE), 0);
  // One byte more than 1 GiB, the same size GlobalAlloc refuses in OversizedRequestsFailCleanly.
  EXPECT_EQ(GlobalReAlloc(block, (1u << 30) + 1, GMEM_MOVEABLE), 0);
  EXPECT_EQ(GlobalSize(block), 16u);
  EXPECT_EQ(GlobalLock(block), data);
  EXPECT_TRUE(all_bytes(data, 16, 0x5A));

  // GMEM_MOVEABLE here permits the move for this call. From now on `data` may be stale, so the
  // next check locks the block again.
  EXPECT_EQ(GlobalReAlloc(block, 4096, GMEM_MOVEABLE), block);
  EXPECT_TRUE(all_bytes(GlobalLock(block), 16, 0x5A));
  // The block is still locked; freeing it must work all the same, or TearDown reports a leak.
  GlobalFree(block);
}

TEST_F(GlobalMemory, ModifyChangesTheKindOnly) {
  const HGLOBAL block = GlobalAlloc(GMEM_FIXED, 32);
  std::memset(GlobalLock(block), 7, 32);
  GlobalUnlock(block);
  EXPECT_EQ(GlobalReAlloc(block, 64, 0), 0) << "a fixed block does not move by itself";

  // Had 999 been taken as a size, the next check would not find 32.
  ASSERT_EQ(GlobalReAlloc(block, 999, GMEM_MODIFY | GMEM_MOVEABLE), block);
  EXPECT_EQ(GlobalSize(block), 32u) << "the size is ignored with GMEM_MODIFY";
  // Now movable and unlocked, so it may move to grow.
  ASSERT_EQ(GlobalReAlloc(block, 64, 0), block);
  EXPECT_TRUE(all_bytes(GlobalLock(block), 32, 7));
  GlobalFree(block);
}

TEST_F(GlobalMemory, OversizedRequestsFailCleanly) {
  EXPECT_EQ(GlobalAlloc(GHND, 0xFFFFFFFFu), 0);
  EXPECT_EQ(GlobalAlloc(GHND, (1u << 30) + 1), 0);
  EXPECT_GT(GlobalCompact(0xFFFFFFFFu), 1u << 20);
}

TEST_F(GlobalMemory, AFullTableRefusesMoreBlocks) {
  std::vector<HGLOBAL> blocks;
  for (;;) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 1);
    if (block == 0) break;
    blocks.push_back(block);
  }
  // 65535 is every nonzero 16-bit value; zero is left out because it means failure. Blocks in use
  // before the test take up places too.
  EXPECT_EQ(blocks.size() + static_cast<size_t>(baseline_), 65535u);
  const std::set<HGLOBAL> distinct(blocks.begin(), blocks.end());
  EXPECT_EQ(distinct.size(), blocks.size());
  // With no handle left nothing can be allocated, so the answer is zero however much memory is
  // free.
  EXPECT_EQ(GlobalCompact(0), 0u);
  for (const HGLOBAL block : blocks) ASSERT_EQ(GlobalFree(block), 0);
  const HGLOBAL again = GlobalAlloc(GMEM_MOVEABLE, 1);
  EXPECT_NE(again, 0) << "handles come back once freed";
  GlobalFree(again);
}

TEST_F(GlobalMemory, ThreadsNeverShareABlock) {
  constexpr int kThreads = 4;
  // Thread t writes only element t, so the counters need no lock; they are read after the joins.
  std::vector<int> corrupted(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 3000; ++i) {
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 64);
        auto* data = static_cast<unsigned char*>(GlobalLock(block));
        // The four threads fill with 1 to 4. If two were given the same memory, the yield gives
        // the other a chance to overwrite it before the scan.
        std::memset(data, t + 1, 64);
        std::this_thread::yield();
        if (!all_bytes(data, 64, static_cast<unsigned char>(t + 1))) ++corrupted[t];
        GlobalUnlock(block);
        if (GlobalFree(block) != 0) ++corrupted[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const int count : corrupted) EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace kordin::kernel
