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

// Every read waits for a busy index lock as any lock waits, up to the lock retry time; -2
// tells that it stayed busy all that time (nothing is reported then: the caller asks its retry
// question or reports it).

// Forgets the path and descends to the first key: 0, 3 when the index is empty, -1 after an
// error, -2 busy.
int index_top(int descriptor);

// The same to the last key.
int index_bottom(int descriptor);

// Moves n keys forwards (n > 0) or backwards, stopping at the first or last key. Without a
// position it starts at the first key; after the last key of a leaf at the last key. When
// another program changed the index, the skip starts from the same entry found again (or the
// key after it, if the entry is gone). Returns 0 with the signed number of keys moved in
// `moved`, -1 after an error, -2 busy.
int index_skip_keys(int descriptor, int32_t n, int32_t* moved);

// index_skip_keys for callers without a retry question: the signed number of keys moved, -n
// after an error (a busy lock reported as 610).
int32_t index_skip(int descriptor, int32_t n);

}  // namespace kordin::index
