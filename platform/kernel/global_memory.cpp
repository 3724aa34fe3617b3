// Global memory over a process-wide handle table.
#include "platform/kernel/global_memory.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace kordin::kernel {
namespace {

constexpr size_t kAlignment = 16;
// No caller of a 16-bit design needs more; a larger request is a corrupt size, not a wish.
constexpr DWORD kMaxBlockBytes = 1u << 30;
constexpr DWORD kCompactFigure = 16u << 20;
constexpr int kSlots = 65536;  // handles 1 .. 65535

struct Block {
  void* data = nullptr;
  DWORD size = 0;
  size_t capacity = 0;
  UINT flags = 0;
  unsigned locks = 0;
  bool used = false;
};

size_t capacity_for(DWORD bytes) {
  const size_t wanted = std::max<size_t>(bytes, 1);
  return (wanted + kAlignment - 1) / kAlignment * kAlignment;
}

void* allocate_aligned(size_t capacity) {
  void* data = nullptr;
  if (posix_memalign(&data, kAlignment, capacity) != 0) return nullptr;
  return data;
}

class BlockTable {
 public:
  BlockTable() : blocks_(kSlots) {}

  HGLOBAL alloc(UINT flags, DWORD bytes) {
    if (bytes > kMaxBlockBytes) return 0;
    std::lock_guard<std::mutex> hold(mutex_);
    const int slot = free_slot();
    if (slot == 0) return 0;
    const size_t capacity = capacity_for(bytes);
    void* data = allocate_aligned(capacity);
    if (data == nullptr) return 0;
    // Even without GMEM_ZEROINIT the bytes are defined, so a missed zero-fill is never random.
    std::memset(data, 0, capacity);
    blocks_[slot] = Block{data, bytes, capacity, static_cast<UINT>(flags & ~GMEM_MODIFY), 0, true};
    ++in_use_;
    return static_cast<HGLOBAL>(slot);
  }

  void* lock(HGLOBAL handle) {
    std::lock_guard<std::mutex> hold(mutex_);
    Block* block = find(handle);
    if (block == nullptr) return nullptr;
    ++block->locks;
    return block->data;
  }

  BOOL unlock(HGLOBAL handle) {
    std::lock_guard<std::mutex> hold(mutex_);
    Block* block = find(handle);
    if (block == nullptr || block->locks == 0) return FALSE;
    return --block->locks > 0 ? TRUE : FALSE;
  }

  HGLOBAL free(HGLOBAL handle) {
    std::lock_guard<std::mutex> hold(mutex_);
    Block* block = find(handle);
    if (block == nullptr) return handle;
    std::free(block->data);
    *block = Block{};
    --in_use_;
    return 0;
  }

  DWORD size(HGLOBAL handle) {
    std::lock_guard<std::mutex> hold(mutex_);
    Block* block = find(handle);
    return block == nullptr ? 0 : block->size;
  }

  HGLOBAL realloc(HGLOBAL handle, DWORD bytes, UINT flags) {
    std::lock_guard<std::mutex> hold(mutex_);
    Block* block = find(handle);
    if (block == nullptr) return 0;
    if ((flags & GMEM_MODIFY) != 0) {
      // Only the kind changes: movable or fixed, discardable or not.
      const UINT kinds = GMEM_MOVEABLE | GMEM_DISCARDABLE;
      block->flags = (block->flags & ~kinds) | (flags & kinds);
      return handle;
    }
    if (bytes > kMaxBlockBytes) return 0;
    if (bytes > block->capacity && !resize_moving(*block, bytes, flags)) return 0;
    if (bytes > block->size && (flags & GMEM_ZEROINIT) != 0) {
      std::memset(static_cast<char*>(block->data) + block->size, 0, bytes - block->size);
    }
    block->size = bytes;
    return handle;
  }

  int in_use() {
    std::lock_guard<std::mutex> hold(mutex_);
    return in_use_;
  }

  bool full() {
    std::lock_guard<std::mutex> hold(mutex_);
    return in_use_ == kSlots - 1;
  }

 private:
  Block* find(HGLOBAL handle) {
    if (handle == 0 || !blocks_[handle].used) return nullptr;
    return &blocks_[handle];
  }

  // Handles are issued round the table so that a stale handle of a freed block is unlikely
  // to name a new block at once.
  int free_slot() {
    if (in_use_ == kSlots - 1) return 0;
    for (;;) {
      next_ = next_ % (kSlots - 1) + 1;
      if (!blocks_[next_].used) return next_;
    }
  }

  // Grows a block beyond its capacity, which means moving it. A fixed block, or a movable one
  // that is locked, moves only when the caller allows it with GMEM_MOVEABLE, since someone may
  // still hold its address.
  static bool resize_moving(Block& block, DWORD bytes, UINT flags) {
    const bool may_move =
        (flags & GMEM_MOVEABLE) != 0 || ((block.flags & GMEM_MOVEABLE) != 0 && block.locks == 0);
    if (!may_move) return false;
    const size_t capacity = capacity_for(bytes);
    void* data = allocate_aligned(capacity);
    if (data == nullptr) return false;
    std::memcpy(data, block.data, block.size);
    // Bytes past the old size are zero unless GMEM_ZEROINIT fills them again anyway.
    std::memset(static_cast<char*>(data) + block.size, 0, capacity - block.size);
    std::free(block.data);
    block.data = data;
    block.capacity = capacity;
    return true;
  }

  std::mutex mutex_;
  std::vector<Block> blocks_;
  int next_ = 0;
  int in_use_ = 0;
};

BlockTable& block_table() {
  static BlockTable* table = new BlockTable;
  return *table;
}

}  // namespace

int global_blocks_in_use() { return block_table().in_use(); }

}  // namespace kordin::kernel

using kordin::kernel::block_table;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) { return block_table().alloc(flags, bytes); }

void* GlobalLock(HGLOBAL block) { return block_table().lock(block); }

BOOL GlobalUnlock(HGLOBAL block) { return block_table().unlock(block); }

HGLOBAL GlobalFree(HGLOBAL block) { return block_table().free(block); }

DWORD GlobalSize(HGLOBAL block) { return block_table().size(block); }

HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags) {
  return block_table().realloc(block, bytes, flags);
}

DWORD GlobalCompact(DWORD /*min_free*/) {
  if (block_table().full()) return 0;
  // The free physical memory, capped: more than any 16-bit caller can ask for at once.
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return kordin::kernel::kCompactFigure;
  const uint64_t free_bytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
  return static_cast<DWORD>(std::min<uint64_t>(free_bytes, kordin::kernel::kCompactFigure));
}
