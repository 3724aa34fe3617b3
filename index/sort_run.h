// One run of the index sort in memory: sort records (key bytes, then the 4-byte record number)
// in a data area in arrival order, and an array of pointers to them that the sort orders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "index/key_order.h"

namespace kordin::index {

constexpr int kSortRecordNumberSize = 4;

// The shape of the sort records of one build.
struct SortShape {
  int key_length = 0;
  int record_size = 0;              // key length + 4
  const uint16_t* weights = nullptr;  // the collation in force, null for plain bytes
  bool descending = false;            // the index's keys stand in descending order
};

SortShape sort_shape(int key_length, const KeyOrder& order);

inline uint32_t sort_record_number(const uint8_t* record, const SortShape& shape) {
  const uint8_t* at = record + shape.key_length;
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
         (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

// Fills a sort record: the key cut or padded with blanks to the key length, then the record
// number.
void make_sort_record(uint8_t* out, const SortShape& shape, const char* key, size_t length,
                      uint32_t record);

// Orders the first `count` pointers by key; equal keys by their place in the data area, which
// is arrival (record) order. An iterative quicksort with the median of three; on `threads`
// threads a large run is cut into parts sorted so and then merged, in the same order.
void sort_run(uint8_t** slots, size_t count, const SortShape& shape, int threads = 1);

// Sorts a run while it fills, in sort_run's order: the run is cut into parts by the number of
// records planned, and each part is sorted on a thread of its own as soon as its slots are
// filled, while the caller goes on filling the next; finish() sorts the rest and merges.
// Without several threads, a plain byte order or the memory, finish() sorts the whole run as
// sort_run does.
class FillingRun {
 public:
  FillingRun() = default;
  FillingRun(const FillingRun&) = delete;
  FillingRun& operator=(const FillingRun&) = delete;
  ~FillingRun() { abandon(); }

  void start(uint8_t** slots, size_t planned, const SortShape& shape, int threads);
  // Slots [0, count) hold their records.
  void filled(size_t count) {
    if (count == next_bound_) hand_over();
  }
  // The run holds `count` records (no more than planned): its slots in order.
  void finish(size_t count);
  // Waits for the parts being sorted; the run is left unsorted.
  void abandon();

 private:
  struct Sorted;  // the parts' items: key prefixes beside the pointers
  void hand_over();
  void sort_part(size_t from, size_t to);

  uint8_t** slots_ = nullptr;
  SortShape shape_;
  int threads_ = 1;
  std::shared_ptr<Sorted> sorted_;  // null: finish() sorts the whole run
  std::vector<size_t> bounds_;      // of the planned parts
  size_t handed_ = 0;               // parts handed over
  size_t next_bound_ = SIZE_MAX;    // the count that completes the next part
  std::vector<std::thread> workers_;
};

// The keys of two sort records compared by the index order: -1, 0 or 1.
int sort_key_compare(const uint8_t* left, const uint8_t* right, const SortShape& shape);

}  // namespace kordin::index
