#include "index/key_order.h"

#include "base/byte_order.h"
#include "engine/collate.h"
#include "engine/task_settings.h"
#include "index/descriptor.h"
#include "index/ntx_page.h"

namespace kordin::index {

namespace {

// Unsigned byte order, eight bytes at a time: what memcmp gives, without its call for the
// short keys a seek compares by the dozen.
inline int byte_order(const uint8_t* left, const uint8_t* right, size_t n) {
  for (; n >= 8; n -= 8, left += 8, right += 8) {
    const uint64_t a = base::get_u64_big(left);
    const uint64_t b = base::get_u64_big(right);
    if (a != b) return a < b ? -1 : 1;
  }
  for (; n > 0; --n, ++left, ++right) {
    if (*left != *right) return *left < *right ? -1 : 1;
  }
  return 0;
}

// The binary search of a page under one order.
template <class Compare>
int first_not_less(const uint8_t* page, const uint8_t* key, Compare compare) {
  int low = 0;
  int high = page_count(page);
  while (low < high) {
    const int middle = (low + high) / 2;
    if (compare(item_key(page, middle), key) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace

const uint16_t* index_collation() {
  const engine::TaskSettings& settings = engine::quiet_task_settings();
  return settings.collation_enabled ? settings.collation : nullptr;
}

KeyOrder index_order(int descriptor) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  return KeyOrder{index_collation(), entry != nullptr && entry->descending != 0};
}

int index_compare(const uint8_t* left, const uint8_t* right, size_t n, const uint16_t* weights) {
  return weights != nullptr ? engine::key_compare(left, right, n, weights)
                            : byte_order(left, right, n);
}

int index_compare(const uint8_t* left, const uint8_t* right, size_t n, const KeyOrder& order) {
  const int compared = index_compare(left, right, n, order.weights);
  return order.descending ? -compared : compared;
}

int search_page(const uint8_t* page, const uint8_t* key, size_t n, const KeyOrder& order) {
  const uint16_t* weights = order.weights;
  if (order.descending) {
    return first_not_less(page, key, [n, weights](const uint8_t* a, const uint8_t* b) {
      return -index_compare(a, b, n, weights);
    });
  }
  if (weights == nullptr) {
    return first_not_less(page, key,
                          [n](const uint8_t* a, const uint8_t* b) { return byte_order(a, b, n); });
  }
  return first_not_less(page, key, [n, weights](const uint8_t* a, const uint8_t* b) {
    return engine::key_compare(a, b, n, weights);
  });
}

}  // namespace kordin::index
