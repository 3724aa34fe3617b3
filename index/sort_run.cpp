#include "index/sort_run.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "index/key_order.h"
#include "index/ntx_layout.h"

namespace kordin::index {

namespace {

// Partitions this small are finished by insertion.
constexpr size_t kInsertionLimit = 12;
// Each partition pushes at most one range, the larger, so the stack never passes log2(count).
constexpr int kStackDepth = 64;

// The sort's order: key, then the place in the data area.
inline bool before(const uint8_t* left, const uint8_t* right, const SortShape& shape) {
  const int order = sort_key_compare(left, right, shape);
  return order < 0 || (order == 0 && left < right);
}

void insertion_sort(uint8_t** slots, size_t low, size_t high, const SortShape& shape) {
  for (size_t i = low + 1; i <= high; ++i) {
    uint8_t* moving = slots[i];
    size_t j = i;
    for (; j > low && before(moving, slots[j - 1], shape); --j) slots[j] = slots[j - 1];
    slots[j] = moving;
  }
}

// Orders low, middle and high so that the middle is the median; it becomes the pivot at
// high - 1, and slots[low] <= pivot <= slots[high] bound the scans of the partition.
uint8_t* median_of_three(uint8_t** slots, size_t low, size_t high, const SortShape& shape) {
  const size_t middle = low + (high - low) / 2;
  if (before(slots[middle], slots[low], shape)) std::swap(slots[middle], slots[low]);
  if (before(slots[high], slots[low], shape)) std::swap(slots[high], slots[low]);
  if (before(slots[high], slots[middle], shape)) std::swap(slots[high], slots[middle]);
  std::swap(slots[middle], slots[high - 1]);
  return slots[high - 1];
}

// Returns the pivot's final place.
size_t partition(uint8_t** slots, size_t low, size_t high, const SortShape& shape) {
  const uint8_t* pivot = median_of_three(slots, low, high, shape);
  size_t i = low;
  size_t j = high - 1;
  for (;;) {
    while (before(slots[++i], pivot, shape)) {}
    while (before(pivot, slots[--j], shape)) {}
    if (i >= j) break;
    std::swap(slots[i], slots[j]);
  }
  std::swap(slots[i], slots[high - 1]);
  return i;
}

}  // namespace

SortShape sort_shape(int key_length, const uint16_t* weights) {
  return SortShape{key_length, key_length + kSortRecordNumberSize, weights};
}

void make_sort_record(uint8_t* out, const SortShape& shape, const char* key, size_t length,
                      uint32_t record) {
  const size_t used = std::min(length, static_cast<size_t>(shape.key_length));
  std::memcpy(out, key, used);
  std::memset(out + used, ' ', static_cast<size_t>(shape.key_length) - used);
  put32(out + shape.key_length, record);
}

int sort_key_compare(const uint8_t* left, const uint8_t* right, const SortShape& shape) {
  return index_compare(left, right, static_cast<size_t>(shape.key_length), shape.weights);
}

void sort_run(uint8_t** slots, size_t count, const SortShape& shape) {
  if (count < 2) return;
  size_t stack[kStackDepth][2];
  int depth = 0;
  size_t low = 0;
  size_t high = count - 1;
  for (;;) {
    if (high - low < kInsertionLimit) {
      insertion_sort(slots, low, high, shape);
      if (depth == 0) return;
      --depth;
      low = stack[depth][0];
      high = stack[depth][1];
      continue;
    }
    const size_t middle = partition(slots, low, high, shape);
    // Keep the smaller side for now, the larger for later.
    if (middle - low < high - middle) {
      stack[depth][0] = middle + 1;
      stack[depth][1] = high;
      high = middle - 1;
    } else {
      stack[depth][0] = low;
      stack[depth][1] = middle - 1;
      low = middle + 1;
    }
    ++depth;
  }
}

}  // namespace kordin::index
