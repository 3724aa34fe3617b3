#include "engine/slot_table.h"

#include <algorithm>
#include <cstring>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "platform/kernel/global_memory.h"

namespace kordin::engine {
namespace {

// Header words, as byte offsets from the start of the header.
constexpr int kOwnHandle = 0;
constexpr int kFirstFree = 2;
constexpr int kGrowth = 8;

constexpr int kPrevious = 0;  // link words, as byte offsets in a record
constexpr int kNext = 2;

int16_t load16(const uint8_t* at) {
  int16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void store16(uint8_t* at, int value) {
  const auto word = static_cast<int16_t>(value);
  std::memcpy(at, &word, sizeof word);
}

bool fits(int64_t count, int64_t size) {
  return kSlotHeaderBytes + count * size <= kSlotTableLimit;
}

DWORD block_bytes(int count, int size) {
  return static_cast<DWORD>(kSlotPrefixBytes + int64_t{count} * size);
}

}  // namespace

uint8_t* SlotTable::header() const { return records_ - kSlotHeaderBytes; }

void SlotTable::set_word(int offset, int value) { store16(header() + offset, value); }

int SlotTable::growth() const { return word(kGrowth); }
int SlotTable::first_free() const { return word(kFirstFree); }

int SlotTable::link(int index, int which) const { return load16(record(index) + which); }

void SlotTable::set_link(int index, int which, int value) {
  store16(record(index) + which, value);
}

int SlotTable::previous(int index) const { return contains(index) ? link(index, kPrevious) : -1; }
int SlotTable::next(int index) const { return contains(index) ? link(index, kNext) : -1; }

// Chains records `from` to `to` - 1 as free, each naming the next; the last names `to`.
void SlotTable::chain_free(int from, int to) {
  for (int i = from; i < to; ++i) store16(record(i), i + 1);
}

// Allocates a fresh block for the table and sets up its header and free list.
bool SlotTable::allocate(int count, int size, int growth) {
  const HGLOBAL block = GlobalAlloc(GHND, block_bytes(count, size));
  auto* base = block == 0 ? nullptr : static_cast<uint8_t*>(GlobalLock(block));
  if (base == nullptr) {
    if (block != 0) GlobalFree(block);
    return false;
  }
  handle_ = block;
  records_ = base + kSlotPrefixBytes;
  set_word(kOwnHandle, block);
  reset(count, size, growth);
  return true;
}

void SlotTable::reset(int count, int size, int growth) {
  set_word(kCountWord, count);
  set_word(kSizeWord, size);
  set_word(kGrowth, growth);
  set_word(kFirstFree, 0);
  chain_free(0, count);
}

int SlotTable::make(int count, int size, int growth) {
  release();
  count = std::max(count, 1);
  size = std::max(size, kSlotLinkBytes);
  growth = std::clamp(growth, 1, kSlotTableLimit - 1);
  if (!fits(count, size)) return report_error(kErrAllocation), -1;
  if (!allocate(count, size, growth)) return report_error(kErrOutOfMemory), -1;
  return 0;
}

void SlotTable::release() {
  if (handle_ == 0) return;
  GlobalUnlock(handle_);
  GlobalFree(handle_);
  handle_ = 0;
  records_ = nullptr;
}

// Locks the block again after a reallocation (which may have moved it).
bool SlotTable::relock() {
  auto* base = static_cast<uint8_t*>(GlobalLock(handle_));
  if (base == nullptr) {  // the handle itself was lost: nothing sound remains
    handle_ = 0;
    records_ = nullptr;
    return false;
  }
  records_ = base + kSlotPrefixBytes;
  return true;
}

// Grows by the growth step; the new records are zero and chained free after the old ones.
// On failure the block keeps its old size and contents.
bool SlotTable::grow() {
  const int old_count = count();
  const int new_count = old_count + growth();
  const int record_size = size();
  if (!fits(new_count, record_size)) return false;
  GlobalUnlock(handle_);
  const HGLOBAL block =
      GlobalReAlloc(handle_, block_bytes(new_count, record_size), GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!relock() || block == 0) return false;
  set_word(kCountWord, new_count);
  chain_free(old_count, new_count);
  return true;
}

int SlotTable::take(int before) {
  if (records_ == nullptr) return report_error(kErrAllocation), -1;
  if (first_free() >= count() && !grow()) return report_error(kErrAllocation), -1;
  const int index = first_free();
  set_word(kFirstFree, static_cast<uint16_t>(load16(record(index))));
  std::memset(record(index), 0, static_cast<size_t>(size()));
  set_link(index, kPrevious, -1);
  set_link(index, kNext, -1);
  if (before >= 0) link_before(before, index);
  return index;
}

int SlotTable::unlink(int index) {
  if (!contains(index)) return -1;
  const int before = link(index, kPrevious);
  const int after = link(index, kNext);
  if (contains(before)) set_link(before, kNext, after);
  if (contains(after)) set_link(after, kPrevious, before);
  set_link(index, kPrevious, -1);
  set_link(index, kNext, -1);
  if (after >= 0) return after;
  return before >= 0 ? before : -1;
}

int SlotTable::give_back(int index) {
  if (!contains(index)) return report_error(kErrDeallocation), -2;
  const int neighbour = unlink(index);
  store16(record(index), first_free());
  set_word(kFirstFree, index);
  return neighbour;
}

void SlotTable::link_before(int target, int record_index) {
  if (!contains(target) || !contains(record_index) || target == record_index) return;
  const int before = link(target, kPrevious);
  set_link(record_index, kPrevious, before);
  set_link(record_index, kNext, target);
  if (contains(before)) set_link(before, kNext, record_index);
  set_link(target, kPrevious, record_index);
}

void SlotTable::move(int record_index, int before) {
  unlink(record_index);
  if (before >= 0) link_before(before, record_index);
}

int SlotTable::last_in_chain(int index) const {
  if (!contains(index)) return -1;
  // A chain visits each record once; the step limit keeps a damaged chain from looping.
  for (int steps = count(); steps > 0; --steps) {
    const int after = link(index, kNext);
    if (!contains(after)) return index;
    index = after;
  }
  return index;
}

int SlotTable::resize(int size, int count, int growth) {
  count = std::max(count, 1);
  size = std::max(size, kSlotLinkBytes);
  growth = std::clamp(growth, 1, kSlotTableLimit - 1);
  if (!fits(count, size)) return report_error(kErrAllocation), 0;
  if (handle_ == 0) return allocate(count, size, growth) ? -1 : (report_error(kErrAllocation), 0);
  GlobalUnlock(handle_);
  const HGLOBAL block = GlobalReAlloc(handle_, block_bytes(count, size), GMEM_MOVEABLE);
  if (!relock()) return report_error(kErrAllocation), 0;
  if (block == 0) return report_error(kErrAllocation), 0;  // the old table stays as it was
  std::memset(records_, 0, static_cast<size_t>(count) * static_cast<size_t>(size));
  reset(count, size, growth);
  return -1;
}

}  // namespace kordin::engine
