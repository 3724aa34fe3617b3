// Page buffers: the engine-wide pool of 1024-byte pages (a slot table), the path of each index
// (root to current page) and the cache of pages an index released, with eviction across
// indexes when the pool runs out.
//
// A buffer is in exactly one place: free in the pool, on one index's path, or in one index's
// cache chain (newest at the head). The path chain runs from the current page (its head) up
// to the root through the slot links. Buffer records move when the pool grows: hold buffer
// numbers, never references, across take_buffer.
#pragma once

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

// The buffer at a position of the pool, null outside it.
PageBuffer* buffer_at(int buffer);

// A buffer for `descriptor`: a free one of the pool, else the oldest cached page of a victim
// index (written first when dirty). Returns its number (unlinked, zero-filled page), or -1
// after 922 (no buffer can be had) or a write error.
int take_buffer(int descriptor);

// Returns a buffer (unlinked) to the pool.
void give_back_buffer(int buffer);

// Puts a buffer that left the path at the head of the index's cache chain.
void cache_buffer(IndexDescriptor& descriptor, int buffer);

// Takes the cached page at `address` out of the index's cache (newest first); -1 when absent.
int take_cached(IndexDescriptor& descriptor, uint32_t address);

// Writes every dirty page of the path and the cache, and the parked ones (page_copies.h): 0,
// or -1 after 680.
int write_dirty_pages(IndexDescriptor& descriptor);

// Returns every cached page and every page of the path to the pool, writing dirty ones first
// unless `discard`. The index then has no position.
int drop_pages(IndexDescriptor& descriptor, bool discard);

// The eviction forgets a closing index.
void forget_victim(int descriptor);

}  // namespace kordin::index
