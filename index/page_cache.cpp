#include "index/page_cache.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "index/page_copies.h"
#include "index/page_io.h"

namespace kordin::index {

namespace {

// The index whose cached pages the pool takes next when it runs out; -1 at first.
int g_victim = -1;

engine::SlotTable& pool() { return engine::engine().page_buffers; }

// No free record, and no room to grow within the slot table's 64 KB.
bool pool_exhausted() {
  const engine::SlotTable& table = pool();
  if (table.first_free() < table.count()) return false;
  const int64_t grown = static_cast<int64_t>(table.count() + table.growth()) * table.size();
  return engine::kSlotHeaderBytes + grown > engine::kSlotTableLimit;
}

// The first index of the work area after `area` on the open-area chain that has one, wrapping.
int first_index_after_area(int area) {
  engine::EngineState& state = engine::engine();
  int steps = state.work_areas.count() + 1;
  int next = area >= 0 ? state.work_areas.next(area) : state.chain_head;
  while (steps-- > 0) {
    if (next < 0) next = state.chain_head;
    if (next < 0) return -1;
    const engine::WorkArea* work_area = engine::work_area_at(next);
    if (work_area != nullptr && work_area->first_index >= 0) return work_area->first_index;
    next = state.work_areas.next(next);
  }
  return -1;
}

// The next open index: the next of the same work area, else the first of the next work area.
int next_open_index(int index) {
  const IndexDescriptor* descriptor = descriptor_at(index);
  if (descriptor == nullptr) return -1;
  if (descriptor->next >= 0 && descriptor_at(descriptor->next) != nullptr) return descriptor->next;
  return first_index_after_area(descriptor->work_area);
}

static_assert(kCacheSlots >= 2 * (engine::kSlotTableLimit / engine::kPageBufferRecordSize),
              "the address table of a cache has room for every buffer of the pool twice over");

// The cache chain's buffers by address: open addressing with linear probing, so that a page
// is found without walking the chain. Entries are buffer + 1; 0 is empty.
size_t home_slot(uint32_t address) {
  return static_cast<size_t>(((address / kPageSize) * 2654435761u) >> 25) % kCacheSlots;
}

size_t next_slot(size_t slot) { return (slot + 1) % kCacheSlots; }

uint32_t slot_address(const IndexDescriptor& descriptor, size_t slot) {
  return buffer_at(descriptor.cached_by_address[slot] - 1)->address;
}

// The slot holding `address`, or the empty slot where it would go.
size_t find_slot(const IndexDescriptor& descriptor, uint32_t address) {
  size_t slot = home_slot(address);
  while (descriptor.cached_by_address[slot] != 0 && slot_address(descriptor, slot) != address) {
    slot = next_slot(slot);
  }
  return slot;
}

void note_cached(IndexDescriptor& descriptor, int buffer) {
  descriptor.cached_by_address[find_slot(descriptor, buffer_at(buffer)->address)] =
      static_cast<int16_t>(buffer + 1);
}

// Takes the address out, moving later entries of its run back so that no lookup stops short.
void forget_cached(IndexDescriptor& descriptor, uint32_t address) {
  size_t hole = find_slot(descriptor, address);
  if (descriptor.cached_by_address[hole] == 0) return;
  descriptor.cached_by_address[hole] = 0;
  for (size_t slot = next_slot(hole); descriptor.cached_by_address[slot] != 0;
       slot = next_slot(slot)) {
    const size_t home = home_slot(slot_address(descriptor, slot));
    // The entry may fill the hole unless its home lies cyclically in (hole, slot].
    const bool stays = hole < slot ? (home > hole && home <= slot) : (home > hole || home <= slot);
    if (stays) continue;
    descriptor.cached_by_address[hole] = descriptor.cached_by_address[slot];
    descriptor.cached_by_address[slot] = 0;
    hole = slot;
  }
}

// Unlinks a buffer from the index's cache chain, keeping head, tail, count and the address
// table right.
void unlink_cached(IndexDescriptor& descriptor, int buffer) {
  const PageBuffer& entry = *buffer_at(buffer);
  forget_cached(descriptor, entry.address);
  if (descriptor.cache_head == buffer) descriptor.cache_head = entry.next;
  if (descriptor.cache_tail == buffer) descriptor.cache_tail = entry.previous;
  unlink_buffer(buffer);
  --descriptor.cache_count;
}

// Takes the victim's oldest cached buffer: written when dirty, unlinked. -1 when it has none.
int evict_oldest(IndexDescriptor& victim) {
  const int oldest = victim.cache_tail;
  if (oldest < 0) return -1;
  PageBuffer& buffer = *buffer_at(oldest);
  if (buffer.dirty && park_or_write_page(victim, buffer) != 0) return -2;
  unlink_cached(victim, oldest);
  return oldest;
}

// Finds a victim with cached pages, starting at the remembered one, and takes its oldest.
int evict(int descriptor) {
  if (descriptor_at(g_victim) == nullptr) g_victim = descriptor;
  const int start = g_victim;
  int steps = engine::engine().index_descriptors.count() + 1;
  for (int victim = start; victim >= 0 && steps-- > 0;) {
    IndexDescriptor& entry = *descriptor_at(victim);
    const int taken = evict_oldest(entry);
    if (taken == -2) return -1;
    if (taken >= 0) {
      g_victim = victim;
      if (entry.cache_count < entry.cache_limit) g_victim = next_open_index(victim);
      return taken;
    }
    victim = next_open_index(victim);
    if (victim == start) break;
  }
  // Only unattached indexes can still have cached pages: look at every descriptor.
  const int count = engine::engine().index_descriptors.count();
  for (int victim = 0; victim < count; ++victim) {
    IndexDescriptor* entry = descriptor_at(victim);
    if (entry == nullptr) continue;
    const int taken = evict_oldest(*entry);
    if (taken == -2) return -1;
    if (taken >= 0) return taken;
  }
  engine::report_error(engine::kErrIndexNodePosition);
  return -1;
}

}  // namespace

int take_buffer(int descriptor) {
  int buffer = -1;
  if (pool_exhausted()) {
    buffer = evict(descriptor);
    if (buffer < 0) return -1;
    PageBuffer& entry = *buffer_at(buffer);
    entry.dirty = 0;
    entry.position = 0;
    entry.address = 0;
    return buffer;
  }
  buffer = pool().take(-1);
  return buffer;
}

void give_back_buffer(int buffer) { pool().give_back(buffer); }

void cache_buffer(IndexDescriptor& descriptor, int buffer) {
  unlink_buffer(buffer);
  if (descriptor.cache_head >= 0) {
    link_buffer_before(descriptor.cache_head, buffer);
  } else {
    descriptor.cache_tail = static_cast<int16_t>(buffer);
  }
  descriptor.cache_head = static_cast<int16_t>(buffer);
  ++descriptor.cache_count;
  note_cached(descriptor, buffer);
}

int cached_buffer(const IndexDescriptor& descriptor, uint32_t address) {
  return descriptor.cached_by_address[find_slot(descriptor, address)] - 1;
}

void take_from_cache(IndexDescriptor& descriptor, int buffer) { unlink_cached(descriptor, buffer); }

int write_dirty_pages(IndexDescriptor& descriptor) {
  // Every release walks the whole path and cache (writing a page does not move the pool).
  const BufferView view = buffer_view();
  int result = 0;
  for (int head : {static_cast<int>(descriptor.current_page), static_cast<int>(descriptor.cache_head)}) {
    int steps = view.count;
    for (PageBuffer* entry = view.at(head); entry != nullptr && steps-- > 0;
         entry = view.at(entry->next)) {
      if (entry->dirty && write_page(descriptor, *entry) != 0) result = -1;
    }
  }
  if (write_parked(descriptor) != 0) result = -1;
  return result;
}

int drop_pages(IndexDescriptor& descriptor, bool discard) {
  const int result = discard ? 0 : write_dirty_pages(descriptor);
  forget_pages(descriptor.file);
  for (int16_t* head : {&descriptor.current_page, &descriptor.cache_head}) {
    int steps = pool().count();
    while (*head >= 0 && steps-- > 0) {
      const int buffer = *head;
      *head = buffer_at(buffer)->next;
      give_back_buffer(buffer);
    }
    *head = kNoPage;
  }
  descriptor.cache_tail = kNoPage;
  descriptor.cache_count = 0;
  std::fill(std::begin(descriptor.cached_by_address), std::end(descriptor.cached_by_address), 0);
  return result;
}

void forget_victim(int descriptor) {
  if (g_victim == descriptor) g_victim = -1;
}

}  // namespace kordin::index
