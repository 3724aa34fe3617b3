// Comparing keys and text: by a task's collation weights, or as unsigned bytes. Index files
// must order as the other programs sharing them order them, so this one rule serves the index
// layer too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kordin::engine {

constexpr int kCollationEntries = 256;

// Compares n bytes; at the first differing byte the two bytes' weights (256 entries, indexed
// by byte value) decide: the smaller weight sorts first, and equal weights put `a` after `b`.
// So only identical bytes compare equal. Returns -1, 0 or 1.
int collating_compare(const uint8_t* a, const uint8_t* b, size_t n, const uint16_t* weights);
// Collating compare when `weights_or_null` is given (the task's collation is enabled), else a
// plain comparison of unsigned bytes. Returns -1, 0 or 1.
int key_compare(const uint8_t* a, const uint8_t* b, size_t n, const uint16_t* weights_or_null);

}  // namespace kordin::engine
