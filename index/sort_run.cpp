#include "index/sort_run.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

#include "index/key_order.h"
#include "index/parallel_merge.h"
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

struct PointerOrder {
  const SortShape& shape;
  bool operator()(const uint8_t* left, const uint8_t* right) const {
    return before(left, right, shape);
  }
};

// A pointer beside the first eight key bytes as one number. Pointers alone send every
// comparison to two records somewhere in the data area; with the bytes beside them most
// comparisons are settled in the array being sorted.
struct Prefixed {
  uint64_t prefix;
  uint8_t* slot;
};

struct PrefixedOrder {
  const SortShape& shape;
  bool operator()(const Prefixed& left, const Prefixed& right) const {
    if (left.prefix != right.prefix) return left.prefix < right.prefix;
    return before(left.slot, right.slot, shape);
  }
};

// The first eight key bytes, the first the most significant, so that numbers compare as the
// bytes do (their complement in a descending index); a shorter key fills with zeros, alike for
// every key of the run.
uint64_t key_prefix(const uint8_t* record, const SortShape& shape) {
  uint64_t prefix = 0;
  for (int i = 0; i < 8; ++i) prefix = prefix << 8 | (i < shape.key_length ? record[i] : 0u);
  return shape.descending ? ~prefix : prefix;
}

template <typename T, typename Before>
void insertion_sort(T* slots, size_t low, size_t high, const Before& before) {
  for (size_t i = low + 1; i <= high; ++i) {
    T moving = slots[i];
    size_t j = i;
    for (; j > low && before(moving, slots[j - 1]); --j) slots[j] = slots[j - 1];
    slots[j] = moving;
  }
}

// Orders low, middle and high so that the middle is the median; it becomes the pivot at
// high - 1, and slots[low] <= pivot <= slots[high] bound the scans of the partition.
template <typename T, typename Before>
T median_of_three(T* slots, size_t low, size_t high, const Before& before) {
  const size_t middle = low + (high - low) / 2;
  if (before(slots[middle], slots[low])) std::swap(slots[middle], slots[low]);
  if (before(slots[high], slots[low])) std::swap(slots[high], slots[low]);
  if (before(slots[high], slots[middle])) std::swap(slots[high], slots[middle]);
  std::swap(slots[middle], slots[high - 1]);
  return slots[high - 1];
}

// Returns the pivot's final place.
template <typename T, typename Before>
size_t partition(T* slots, size_t low, size_t high, const Before& before) {
  const T pivot = median_of_three(slots, low, high, before);
  size_t i = low;
  size_t j = high - 1;
  for (;;) {
    while (before(slots[++i], pivot)) {}
    while (before(pivot, slots[--j])) {}
    if (i >= j) break;
    std::swap(slots[i], slots[j]);
  }
  std::swap(slots[i], slots[high - 1]);
  return i;
}

template <typename T, typename Before>
void quicksort(T* slots, size_t count, const Before& before) {
  size_t stack[kStackDepth][2];
  int depth = 0;
  size_t low = 0;
  size_t high = count - 1;
  for (;;) {
    if (high - low < kInsertionLimit) {
      insertion_sort(slots, low, high, before);
      if (depth == 0) return;
      --depth;
      low = stack[depth][0];
      high = stack[depth][1];
      continue;
    }
    const size_t middle = partition(slots, low, high, before);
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

// Runs smaller than this are sorted on one thread: starting threads would cost more.
constexpr size_t kParallelLeast = size_t{1} << 15;

// On `threads` threads when there are several, the memory for the merges is there and the run
// is large enough; else on the calling thread.
template <typename T, typename Before>
T* sort_items(T* items, size_t count, int threads, const Before& before,
              std::unique_ptr<T[]>& spare) {
  const auto sort_part = [&before](T* first, size_t n) {
    if (n > 1) quicksort(first, n, before);
  };
  if (threads > 1 && count >= kParallelLeast) spare.reset(new (std::nothrow) T[count]);
  if (!spare) {
    sort_part(items, count);
    return items;
  }
  return parallel_sort(items, spare.get(), count, threads, before, sort_part);
}

// The parts of a run, for the threads that make or copy them.
template <typename Work>
void over_parts(size_t count, int threads, const Work& work) {
  const int parts = count >= kParallelLeast ? threads : 1;
  run_on_threads(parts, [&](int part) {
    const auto n = static_cast<size_t>(parts);
    work(count * static_cast<size_t>(part) / n, count * (static_cast<size_t>(part) + 1) / n);
  });
}

// Plain byte order only (a collation weighs bytes one at a time), and only when the memory
// for the numbers is there: false leaves the pointers to be sorted alone.
bool sort_with_prefixes(uint8_t** slots, size_t count, const SortShape& shape, int threads) {
  if (shape.weights != nullptr) return false;
  std::unique_ptr<Prefixed[]> prefixed(new (std::nothrow) Prefixed[count]);
  if (!prefixed) return false;
  over_parts(count, threads, [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) prefixed[i] = {key_prefix(slots[i], shape), slots[i]};
  });
  std::unique_ptr<Prefixed[]> spare;
  const Prefixed* sorted = sort_items(prefixed.get(), count, threads, PrefixedOrder{shape}, spare);
  over_parts(count, threads, [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) slots[i] = sorted[i].slot;
  });
  return true;
}

}  // namespace

SortShape sort_shape(int key_length, const KeyOrder& order) {
  return SortShape{key_length, key_length + kSortRecordNumberSize, order.weights, order.descending};
}

void make_sort_record(uint8_t* out, const SortShape& shape, const char* key, size_t length,
                      uint32_t record) {
  const size_t used = std::min(length, static_cast<size_t>(shape.key_length));
  std::memcpy(out, key, used);
  std::memset(out + used, ' ', static_cast<size_t>(shape.key_length) - used);
  base::put_u32(out + shape.key_length, record);
}

int sort_key_compare(const uint8_t* left, const uint8_t* right, const SortShape& shape) {
  return index_compare(left, right, static_cast<size_t>(shape.key_length),
                       KeyOrder{shape.weights, shape.descending});
}

struct FillingRun::Sorted {
  std::unique_ptr<Prefixed[]> items;
  std::unique_ptr<Prefixed[]> spare;
};

void FillingRun::start(uint8_t** slots, size_t planned, const SortShape& shape, int threads) {
  abandon();
  slots_ = slots;
  shape_ = shape;
  threads_ = threads;
  sorted_.reset();
  bounds_.clear();
  handed_ = 0;
  next_bound_ = SIZE_MAX;
  if (threads < 2 || planned < kParallelLeast || shape.weights != nullptr) return;
  auto sorted = std::make_shared<Sorted>();
  sorted->items.reset(new (std::nothrow) Prefixed[planned]);
  sorted->spare.reset(new (std::nothrow) Prefixed[planned]);
  if (!sorted->items || !sorted->spare) return;
  sorted_ = std::move(sorted);
  const auto parts = static_cast<size_t>(threads);
  for (size_t part = 0; part <= parts; ++part) bounds_.push_back(planned * part / parts);
  next_bound_ = bounds_[1];
}

void FillingRun::sort_part(size_t from, size_t to) {
  Prefixed* items = sorted_->items.get();
  for (size_t i = from; i < to; ++i) items[i] = {key_prefix(slots_[i], shape_), slots_[i]};
  if (to - from > 1) quicksort(items + from, to - from, PrefixedOrder{shape_});
}

void FillingRun::hand_over() {
  const size_t from = bounds_[handed_];
  const size_t to = bounds_[handed_ + 1];
  ++handed_;
  next_bound_ = handed_ + 1 < bounds_.size() ? bounds_[handed_ + 1] : SIZE_MAX;
  try {
    workers_.emplace_back([this, from, to] { sort_part(from, to); });
  } catch (const std::system_error&) {
    sort_part(from, to);  // no thread to be had: sorted here
  }
}

void FillingRun::abandon() {
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

void FillingRun::finish(size_t count) {
  if (!sorted_) {
    sort_run(slots_, count, shape_, threads_);
    return;
  }
  // The parts handed over end at or before `count`; the rest is one more part.
  std::vector<size_t> bounds(bounds_.begin(),
                             bounds_.begin() + static_cast<ptrdiff_t>(handed_) + 1);
  if (count > bounds.back()) {
    sort_part(bounds.back(), count);
    bounds.push_back(count);
  }
  abandon();
  const Prefixed* in_order = merge_parts(sorted_->items.get(), sorted_->spare.get(),
                                         std::move(bounds), threads_, PrefixedOrder{shape_});
  over_parts(count, threads_, [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) slots_[i] = in_order[i].slot;
  });
  sorted_.reset();
}

void sort_run(uint8_t** slots, size_t count, const SortShape& shape, int threads) {
  if (count < 2 || sort_with_prefixes(slots, count, shape, threads)) return;
  std::unique_ptr<uint8_t*[]> spare;
  uint8_t** sorted = sort_items(slots, count, threads, PointerOrder{shape}, spare);
  if (sorted != slots) std::copy(sorted, sorted + count, slots);
}

}  // namespace kordin::index
