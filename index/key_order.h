// The order of keys: unsigned bytes, or the task's collation weights when its collation is on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kordin::index {

// The calling task's collation weights when its collation is on, else null.
const uint16_t* index_collation();

// Compares `left` with `right` over n bytes by the engine's key comparison (engine/collate.h):
// under collation the weights decide at the first differing byte, and equal weights put the
// left operand after the right, so only identical bytes compare equal. Returns -1, 0 or 1.
int index_compare(const uint8_t* left, const uint8_t* right, size_t n, const uint16_t* weights);

// The first position in the page whose key, compared over n bytes, is not less than `key`;
// the count when every key is less.
int search_page(const uint8_t* page, const uint8_t* key, size_t n, const uint16_t* weights);

}  // namespace kordin::index
