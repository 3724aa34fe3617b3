#include "engine/collate.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace kordin::engine {
namespace {

// Letters weigh alike in both cases, and ahead of every other byte; other bytes keep their
// order behind them.
std::array<uint16_t, kCollationEntries> letter_weights() {
  std::array<uint16_t, kCollationEntries> weights{};
  for (int i = 0; i < kCollationEntries; ++i) weights[i] = static_cast<uint16_t>(1000 + i);
  for (int c = 'A'; c <= 'Z'; ++c) {
    weights[c] = static_cast<uint16_t>(c - 'A' + 1);
    weights[c - 'A' + 'a'] = static_cast<uint16_t>(c - 'A' + 1);
  }
  return weights;
}

const uint8_t* bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

// The first differing byte decides; bytes that differ but weigh the same put the left operand
// after the right, as index files of other programs are ordered.
TEST(CollateTest, CollatingCompareOrdersByWeights) {
  const auto weights = letter_weights();
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  for (const Case& c : {Case{"abc", "abc", 0}, Case{"ABC", "abc", 1}, Case{"abc", "ABC", 1},
                        Case{"abd", "ABC", 1}, Case{"Zeta", "alfa", 1}, Case{"b1", "B2", 1},
                        Case{"z ", "1 ", -1}, Case{"Ab", "aa", 1}, Case{"aB", "Ac", 1},
                        Case{"aB", "ac", -1}}) {
    EXPECT_EQ(collating_compare(bytes(c.a), bytes(c.b), std::strlen(c.a), weights.data()),
              c.expected)
        << c.a << " / " << c.b;
  }
}

TEST(CollateTest, KeyCompareWithoutCollationComparesUnsignedBytes) {
  const uint8_t high[] = {0x41, 0x80};
  const uint8_t low[] = {0x41, 0x7F};
  EXPECT_EQ(key_compare(high, low, 2, nullptr), 1);
  EXPECT_EQ(key_compare(low, high, 2, nullptr), -1);
  EXPECT_EQ(key_compare(low, high, 1, nullptr), 0);
  EXPECT_EQ(key_compare(low, high, 0, nullptr), 0);
  EXPECT_EQ(key_compare(bytes("abc"), bytes("ABC"), 3, nullptr), 1);

  const auto weights = letter_weights();
  EXPECT_EQ(key_compare(bytes("abc"), bytes("ABC"), 3, weights.data()), 1);
  EXPECT_EQ(key_compare(bytes("abc"), bytes("abc"), 3, weights.data()), 0);
  EXPECT_EQ(key_compare(bytes("a"), bytes("1"), 1, weights.data()), -1);  // letters first
}

}  // namespace
}  // namespace kordin::engine
