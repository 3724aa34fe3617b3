#include "engine/memory_block.h"

#include <cstring>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "platform/kernel/global_memory.h"

namespace kordin::engine {
namespace {

constexpr uint32_t kHandleOffset = kBlockPrefixBytes - sizeof(HGLOBAL);

uint8_t* base_of(void* data) { return static_cast<uint8_t*>(data) - kBlockPrefixBytes; }

HGLOBAL handle_of(void* data) {
  HGLOBAL handle;
  std::memcpy(&handle, base_of(data) + kHandleOffset, sizeof handle);
  return handle;
}

}  // namespace

void* allocate_block(uint32_t n) {
  if (n > UINT32_MAX - kBlockPrefixBytes) return nullptr;
  const HGLOBAL block = GlobalAlloc(GPTR, n + kBlockPrefixBytes);
  if (block == 0) return nullptr;
  // A fixed block keeps its address whether locked or not: no lock is held on it.
  auto* base = static_cast<uint8_t*>(GlobalLock(block));
  GlobalUnlock(block);
  if (base == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(base + kHandleOffset, &block, sizeof block);
  return base + kBlockPrefixBytes;
}

void* allocate_block_or_report(uint32_t n) {
  void* data = allocate_block(n);
  if (data == nullptr) report_error(kErrOutOfMemory);
  return data;
}

void* allocate_small_block(uint32_t n) {
  return n <= kSmallBlockLimit ? allocate_block(n) : nullptr;
}

void free_block(void* data) {
  if (data == nullptr) return;
  const HGLOBAL block = handle_of(data);
  // Check that the handle really names this block before freeing anything: a stale or foreign
  // pointer must not free some other block that happens to own the number now.
  void* base = block == 0 ? nullptr : GlobalLock(block);
  if (base != nullptr) GlobalUnlock(block);
  if (base != base_of(data) || GlobalFree(block) != 0) report_error(kErrDeallocation);
}

}  // namespace kordin::engine
