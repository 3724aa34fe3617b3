/*
 * Orders two equally long byte strings, by a weight table or by unsigned byte value.
 */
#include "engine/collate.h"

#include <cstring>

namespace kordin::engine {

int collating_compare(const uint8_t* a, const uint8_t* b, size_t n, const uint16_t* weights) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    return weights[a[i]] < weights[b[i]] ? -1 : 1;
  }
  return 0;
}

int key_compare(const uint8_t* a, const uint8_t* b, size_t n, const uint16_t* weights_or_null) {
  if (weights_or_null != nullptr) return collating_compare(a, b, n, weights_or_null);
  const int order = n == 0 ? 0 : std::memcmp(a, b, n);
  // memcmp promises only a sign, so a result of 37 becomes 1 - 0 = 1.
  return (order > 0) - (order < 0);
}

}  // namespace kordin::engine
