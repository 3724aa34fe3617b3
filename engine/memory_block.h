// Handle-carrying blocks: zero-filled fixed global blocks that keep their own handle just in
// front of the data, so that a block can be freed from its data pointer alone.
//
// Block layout:
//
//   0   14 bytes  padding (zero)
//  14    2        the block's own global handle
//  16    n        the data: the address the engine uses, 16-byte aligned
//
// The handle sits in the last word before the data, as it always has; the padding keeps the
// data aligned for any record or number the engine stores in it on this platform.
#pragma once

#include <cstdint>

namespace kordin::engine {

constexpr uint32_t kBlockPrefixBytes = 16;
// The largest block that fits in one 64 KB segment with room for the allocator's bookkeeping.
constexpr uint32_t kSmallBlockLimit = 65504;

// n zero bytes, or null when no memory could be had.
void* allocate_block(uint32_t n);
// As allocate_block, reporting 1500 "Out of memory" on failure.
void* allocate_block_or_report(uint32_t n);
// As allocate_block for n <= kSmallBlockLimit; larger requests give null.
void* allocate_small_block(uint32_t n);
// Frees the block `data` belongs to (null is ignored). A pointer that is not the data of a
// live handle-carrying block is left alone and reported as 1305 "Memory deallocation error".
void free_block(void* data);

}  // namespace kordin::engine
