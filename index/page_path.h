// The path of an index: the page buffers from the root down to the current page, each with its
// current item. The current key is the item at the current page's position; in a leaf a
// position equal to the count means "after the last key of this page".
#pragma once

#include <cstdint>

#include "index/descriptor.h"
#include "index/page_cache.h"

namespace kordin::index {

enum class Side { left, right };

// The page at the bottom of the path, null when the index has no position.
PageBuffer* current_buffer(const IndexDescriptor& descriptor);

// The parent buffer of a path buffer, -1 at the root.
int parent_buffer(int buffer);

// Moves the current page into the cache; its parent becomes current.
void pop_page(IndexDescriptor& descriptor);

// Returns the whole path to the cache: the index has no position.
void release_path(IndexDescriptor& descriptor);

// No sound tree is this deep: 2 keys a page still hold 2^32 keys in 32 levels.
constexpr int kDeepestPath = 40;

// The path's buffers from the root down into `buffers` (room for kDeepestPath): their number.
int path_buffers(const IndexDescriptor& descriptor, int* buffers);

// Loads the next page of a descent: the root when the path is empty, else the child of the
// current item. Its position is 0 from the left; from the right the count in a branch and the
// last key in a leaf. Returns 0, 1 when the current page is a leaf, -1 after an error (908
// for a branch item without a child or a page already on the path; a read error), or, for a
// read without the lock that had to take it, kReadAgain (index_lock.h; the path may be gone).
// `cached` is the buffer caching the page (-1 for none) when the caller has looked it up
// already (cached_buffer, page_cache.h), for the child of the current item.
constexpr int kNotLookedUp = -2;
int load_page(int descriptor, Side side, int cached = kNotLookedUp);

// Descends from the current item (or the root) to a leaf along `side`: 0, or what load_page
// failed with (the index then has no position).
int descend(int descriptor, Side side);

}  // namespace kordin::index
