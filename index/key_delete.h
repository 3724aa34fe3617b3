// Taking entries out of an index. A branch entry is replaced by its predecessor from a leaf;
// an emptied leaf is freed and the separator above it is taken out and entered again, so pages
// are never merged or rebalanced and the tree stays a valid search tree. Leaves may then lie
// at different depths.
#pragma once

#include <cstdint>

namespace kordin::index {

// Deletes (key, record): kKeyDone, kKeyNotPresent, kKeyFailed or kKeyBusy (key_insert.h).
// `key` is key-length bytes.
int delete_key(int descriptor, const uint8_t* key, uint32_t record);

}  // namespace kordin::index
