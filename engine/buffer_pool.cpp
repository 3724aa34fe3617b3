#include "engine/buffer_pool.h"

#include "engine/memory_block.h"

namespace kordin::engine {
namespace {
constexpr int64_t kAlign = 16;
}

int32_t BufferPool::set_up(int32_t size) {
  if (block_ != nullptr) {
    if (before_release_ != nullptr) before_release_();
    free_block(block_);
    block_ = nullptr;
  }
  state_ = PoolState{};
  if (size == 0) return 0;
  if (size < 0) return kPoolNoBlock;
  block_ = static_cast<uint8_t*>(allocate_small_block(static_cast<uint32_t>(size)));
  if (block_ == nullptr) return kPoolNoBlock;
  state_ = PoolState{size, size, size};
  return size;
}

void* BufferPool::take(uint32_t size, uint32_t count) {
  if (block_ == nullptr) return nullptr;
  const int64_t used = int64_t{state_.total} - state_.free;
  if (used < 0 || state_.free < 0) return nullptr;  // a restored state that makes no sense
  // Always a full step when already aligned: that is the rule the pool's users count on.
  const int64_t skip = count >= 2 ? kAlign - used % kAlign : 0;
  const int64_t wanted = skip + int64_t{size} * count;
  if (wanted > state_.free) return nullptr;
  state_.free -= static_cast<int32_t>(wanted);
  return block_ + used + skip;
}

}  // namespace kordin::engine
