// Moving through an index in key order: first key, last key, and skipping n keys.
#pragma once

#include <cstdint>

namespace kordin::index {

// Result codes of the walks and seeks.
enum WalkResult : int {
  kOnKey = 0,
  kEmptyIndex = 3,
  kWalkFailed = -1,
  kWalkBusy = -2,
};

// Locks, forgets the path and descends to the first key: 0, 3 when the index is empty, -1
// after an error, -2 when another program holds the index lock.
int index_top(int descriptor);

// The same to the last key.
int index_bottom(int descriptor);

// Moves n keys forwards (n > 0) or backwards, stopping at the first or last key. Without a
// position it starts at the first key; after the last key of a leaf at the last key. When
// another program changed the index, the skip starts from the same entry found again (or the
// key after it, if the entry is gone). Returns the signed number of keys moved, -n after an
// error.
int32_t index_skip(int descriptor, int32_t n);

}  // namespace kordin::index
