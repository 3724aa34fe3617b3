// The order of keys: unsigned bytes, or the task's collation weights when its collation is on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kordin::index {

// The calling task's collation weights when its collation is on, else null.
const uint16_t* index_collation();

// The order of one index's keys: the comparison below, turned round when the index is
// descending (another program's descending flag). Equal keys stay in ascending record order.
struct KeyOrder {
  const uint16_t* weights = nullptr;
  bool descending = false;
};

// The order of the index at a 0-based descriptor position under the calling task's settings.
KeyOrder index_order(int descriptor);

// Compares `left` with `right` over n bytes by the engine's key comparison (engine/collate.h):
// under collation the weights decide at the first differing byte, and equal weights put the
// left operand after the right, so only identical bytes compare equal. Returns -1, 0 or 1.
int index_compare(const uint8_t* left, const uint8_t* right, size_t n, const uint16_t* weights);

// The same in the index's order: -1 when `left` stands before `right`.
int index_compare(const uint8_t* left, const uint8_t* right, size_t n, const KeyOrder& order);

// The first position in the page whose key, compared over n bytes, does not stand before `key`
// in the index's order; the count when every key does.
int search_page(const uint8_t* page, const uint8_t* key, size_t n, const KeyOrder& order);

}  // namespace kordin::index
