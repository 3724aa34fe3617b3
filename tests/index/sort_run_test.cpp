// The in-memory sort of one run: key order, then arrival order among equal keys, whatever the
// key length, under a collation as well as in plain byte order, on one thread or several.
#include "index/sort_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace kordin::index {
namespace {

struct SortCase {
  int key_length;
  int distinct;         // how many different keys the run draws from
  bool collated;
  bool descending = false;  // an index whose keys stand from the greatest down
};

void PrintTo(const SortCase& c, std::ostream* out) {
  *out << "keys of " << c.key_length << " bytes, " << c.distinct << " different"
       << (c.collated ? ", collated" : "") << (c.descending ? ", descending" : "");
}

class SortRunTest : public ::testing::TestWithParam<SortCase> {};

// Reversed weights: a collation whose order is plainly not the bytes'.
std::vector<uint16_t> reversed_weights() {
  std::vector<uint16_t> weights(256);
  for (int i = 0; i < 256; ++i) weights[static_cast<size_t>(i)] = static_cast<uint16_t>(255 - i);
  return weights;
}

TEST_P(SortRunTest, OrdersByKeyThenArrival) {
  const SortCase c = GetParam();
  const std::vector<uint16_t> weights = reversed_weights();
  const SortShape shape =
      sort_shape(c.key_length, KeyOrder{c.collated ? weights.data() : nullptr, c.descending});
  constexpr size_t kCount = 40000;  // enough for the sort to spread over threads
  std::mt19937 random(7);
  std::vector<std::string> pool;
  for (int i = 0; i < c.distinct; ++i) {
    std::string key(static_cast<size_t>(c.key_length), ' ');
    // Keys alike in their first bytes but for the last, so that the tail decides too.
    for (char& ch : key) ch = static_cast<char>('A' + random() % 3);
    key.back() = static_cast<char>('A' + random() % 26);
    pool.push_back(key);
  }
  std::vector<uint8_t> data(kCount * static_cast<size_t>(shape.record_size));
  std::vector<uint8_t*> slots(kCount);
  for (size_t i = 0; i < kCount; ++i) {
    slots[i] = data.data() + i * static_cast<size_t>(shape.record_size);
    const std::string& key = pool[random() % pool.size()];
    make_sort_record(slots[i], shape, key.data(), key.size(), static_cast<uint32_t>(i + 1));
  }
  std::vector<uint8_t*> expected = slots;
  std::stable_sort(expected.begin(), expected.end(), [&](const uint8_t* a, const uint8_t* b) {
    return sort_key_compare(a, b, shape) < 0;
  });
  const std::vector<uint8_t*> arrived = slots;
  for (const int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    slots = arrived;
    sort_run(slots.data(), kCount, shape, threads);
    ASSERT_EQ(slots, expected);
  }
  if (c.descending && !c.collated) {
    const size_t n = static_cast<size_t>(c.key_length);
    for (size_t i = 1; i < kCount; ++i) ASSERT_GE(std::memcmp(slots[i - 1], slots[i], n), 0) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, SortRunTest,
                         ::testing::Values(SortCase{1, 5, false}, SortCase{8, 40, false},
                                           SortCase{9, 40, false}, SortCase{20, 300, false},
                                           SortCase{20, 300, true}, SortCase{3, 1, false},
                                           SortCase{338, 50, false}, SortCase{9, 40, false, true},
                                           SortCase{20, 300, true, true}));

}  // namespace
}  // namespace kordin::index
