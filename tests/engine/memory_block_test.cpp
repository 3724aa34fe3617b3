/*
 * Checks an allocator whose blocks come zeroed, aligned to 16 bytes and with their own global
 * handle stored just in front of the data. That handle lets free_block work from the data pointer
 * alone, so the tests also pass it forged and misplaced pointers, which it must report without
 * freeing. Others go to the size limit or use up the handles. The fixture compares the number of
 * live global blocks before and after, so each test must free what it takes.
 */
#include "engine/memory_block.h"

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

HGLOBAL handle_in_front(const void* data) {
  HGLOBAL handle;
  // Copied bytewise, so the read does not depend on an HGLOBAL object or its alignment at that
  // address.
  std::memcpy(&handle, static_cast<const uint8_t*>(data) - sizeof handle, sizeof handle);
  return handle;
}

// Takes every free global handle until destroyed, so that allocations fail.
class HandleHoard {
 public:
  HandleHoard() {
    // One-byte blocks use up the handles long before the memory; the loop ends at the first
    // refusal.
    for (HGLOBAL h; (h = GlobalAlloc(GMEM_FIXED, 1)) != 0;) handles_.push_back(h);
  }
  // The hoard is local to its test, so this runs before TearDown counts the blocks.
  ~HandleHoard() {
    for (HGLOBAL h : handles_) GlobalFree(h);
  }

 private:
  std::vector<HGLOBAL> handles_;
};

class MemoryBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    take_reported_errors();
    blocks_before_ = kernel::global_blocks_in_use();
  }
  void TearDown() override { EXPECT_EQ(kernel::global_blocks_in_use(), blocks_before_); }
  int blocks_before_ = 0;
};

TEST_F(MemoryBlockTest, BlockIsZeroAlignedAndCarriesItsOwnHandle) {
  // Size 0 must still give a real block, and 70000 goes past 64 KB.
  for (uint32_t n : {0u, 1u, 100u, 70000u}) {
    auto* data = static_cast<uint8_t*>(allocate_block(n));
    ASSERT_NE(data, nullptr) << n;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 16, 0u) << n;
    const HGLOBAL handle = handle_in_front(data);
    // The global block is larger than the request by the prefix that holds the handle.
    EXPECT_EQ(GlobalSize(handle), n + kBlockPrefixBytes) << n;
    EXPECT_EQ(static_cast<uint8_t*>(GlobalLock(handle)) + kBlockPrefixBytes, data) << n;
    GlobalUnlock(handle);
    for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(data[i], 0) << n << " at " << i;
    free_block(data);
  }
  EXPECT_EQ(take_reported_errors(), Errors{});
}

TEST_F(MemoryBlockTest, SmallBlockStopsAtTheSegmentLimit) {
  void* largest = allocate_small_block(kSmallBlockLimit);
  EXPECT_NE(largest, nullptr);
  // One byte above the limit gives null without a report.
  EXPECT_EQ(allocate_small_block(kSmallBlockLimit + 1), nullptr);
  free_block(largest);
  EXPECT_EQ(take_reported_errors(), Errors{});
}

TEST_F(MemoryBlockTest, FailedAllocationIsReportedOnlyByTheReportingForm) {
  HandleHoard hoard;
  EXPECT_EQ(allocate_block(10), nullptr);
  EXPECT_EQ(allocate_small_block(10), nullptr);
  EXPECT_EQ(take_reported_errors(), Errors{});
  EXPECT_EQ(allocate_block_or_report(10), nullptr);
  EXPECT_EQ(take_reported_errors(), Errors{kErrOutOfMemory});
}

TEST_F(MemoryBlockTest, FreeingAPointerThatIsNotABlockReports1305AndFreesNothing) {
  void* victim = allocate_block(32);
  const int live = kernel::global_blocks_in_use();
  // A buffer whose word in front of the "data" names a live block that it does not belong to.
  alignas(16) uint8_t fake[64] = {};
  const HGLOBAL other = handle_in_front(victim);
  // The forged handle is valid, so a check of the handle alone would free the victim; the pointer
  // must also match that block's data.
  std::memcpy(fake + kBlockPrefixBytes - sizeof other, &other, sizeof other);
  free_block(fake + kBlockPrefixBytes);
  EXPECT_EQ(take_reported_errors(), Errors{kErrDeallocation});
  // A pointer into the middle of a block: the word in front is data, here zero.
  free_block(static_cast<uint8_t*>(victim) + kBlockPrefixBytes);
  EXPECT_EQ(take_reported_errors(), Errors{kErrDeallocation});
  EXPECT_EQ(kernel::global_blocks_in_use(), live);
  // Null is accepted silently, and the victim can still be freed normally after both refused
  // attempts.
  free_block(nullptr);
  free_block(victim);
  EXPECT_EQ(take_reported_errors(), Errors{});
}

}  // namespace
}  // namespace kordin::engine
