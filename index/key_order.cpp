#include "index/key_order.h"

#include "engine/collate.h"
#include "engine/task_settings.h"
#include "index/ntx_page.h"

namespace kordin::index {

const uint16_t* index_collation() {
  const engine::TaskSettings& settings = engine::quiet_task_settings();
  return settings.collation_enabled ? settings.collation : nullptr;
}

int index_compare(const uint8_t* left, const uint8_t* right, size_t n, const uint16_t* weights) {
  return engine::key_compare(left, right, n, weights);
}

int search_page(const uint8_t* page, const uint8_t* key, size_t n, const uint16_t* weights) {
  int low = 0;
  int high = page_count(page);
  while (low < high) {
    const int middle = (low + high) / 2;
    if (index_compare(item_key(page, middle), key, n, weights) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace kordin::index
