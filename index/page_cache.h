// Page buffers: the engine-wide pool of 1024-byte pages (a slot table), the path of each index
// (root to current page) and the cache of pages an index released, with eviction across
// indexes when the pool runs out.
//
// A buffer is in exactly one place: free in the pool, on one index's path, or in one index's
// cache chain (newest at the head). The path chain runs from the current page (its head) up
// to the root through the slot links. Buffer records move when the pool grows: hold buffer
// numbers, never references, across take_buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/engine_state.h"
#include "index/descriptor.h"
#include "index/ntx_layout.h"

namespace kordin::index {

struct PageBuffer {
  int16_t previous;   // slot links: path or cache chain
  int16_t next;
  int16_t dirty;
  int16_t position;   // current item: a slot-table index
  uint32_t address;   // the page's file address
  uint8_t page[kPageSize];
};
static_assert(sizeof(PageBuffer) == engine::kPageBufferRecordSize,
              "a page buffer is a page and its 12-byte header");

// The pool's records reached directly, for the chain walks and moves of every seek (the slot
// table's checked calls cost more than the work). Valid until the pool grows (take_buffer).
struct BufferView {
  uint8_t* records;
  int size;
  int count;
  PageBuffer* at(int buffer) const {
    if (buffer < 0 || buffer >= count) return nullptr;
    return reinterpret_cast<PageBuffer*>(records + static_cast<ptrdiff_t>(buffer) * size);
  }
};

inline BufferView buffer_view() {
  const engine::SlotTable& pool = engine::engine().page_buffers;
  return {pool.first_record(), pool.size(), pool.count()};
}

// The buffer at a position of the pool, null outside it (or before the pool is made).
inline PageBuffer* buffer_at(int buffer) { return buffer_view().at(buffer); }

// The pool's chain links of buffers, set on the buffers themselves: SlotTable::unlink and
// link_before without their checks, for the dozen moves between path and cache of a seek.
inline void unlink_buffer(int buffer) {
  const BufferView view = buffer_view();
  PageBuffer& entry = *view.at(buffer);
  if (PageBuffer* before = view.at(entry.previous)) before->next = entry.next;
  if (PageBuffer* after = view.at(entry.next)) after->previous = entry.previous;
  entry.previous = -1;
  entry.next = -1;
}

// Links the unlinked `buffer` into target's chain just before `target`.
inline void link_buffer_before(int target, int buffer) {
  const BufferView view = buffer_view();
  PageBuffer& entry = *view.at(buffer);
  PageBuffer& after = *view.at(target);
  entry.previous = after.previous;
  entry.next = static_cast<int16_t>(target);
  if (PageBuffer* before = view.at(after.previous)) before->next = static_cast<int16_t>(buffer);
  after.previous = static_cast<int16_t>(buffer);
}

// A buffer for `descriptor`: a free one of the pool, else the oldest cached page of a victim
// index (written first when dirty). Returns its number (unlinked, clean, position 0; the page
// bytes are the caller's to fill: a victim's stay as they were), or -1 after 922 (no buffer
// can be had) or a write error.
int take_buffer(int descriptor);

// Returns a buffer (unlinked) to the pool.
void give_back_buffer(int buffer);

// Puts a buffer that left the path at the head of the index's cache chain.
void cache_buffer(IndexDescriptor& descriptor, int buffer);

// The buffer caching the page at `address` in the index's cache; -1 when absent.
int cached_buffer(const IndexDescriptor& descriptor, uint32_t address);

// Takes a buffer of the index's cache out of it.
void take_from_cache(IndexDescriptor& descriptor, int buffer);

// Writes every dirty page of the path and the cache, and the parked ones (page_copies.h): 0,
// or -1 after 680.
int write_dirty_pages(IndexDescriptor& descriptor);

// Returns every cached page and every page of the path to the pool, writing dirty ones first
// unless `discard`. The index then has no position.
int drop_pages(IndexDescriptor& descriptor, bool discard);

// The eviction forgets a closing index.
void forget_victim(int descriptor);

}  // namespace kordin::index
