// The indexes another xBase program wrote: their key order and their seeks, as it dumped them.
#include <algorithm>
#include <cstring>
#include <set>

#include "tests/index/build_fixture.h"

namespace kordin::testing {
namespace {

class PeerIndexTest : public IndexTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PeerIndexTest, WalksInTheDumpedOrderBothWays) {
  const std::string name = GetParam();
  const int descriptor = open_file(copy_peer(name + ".ntx"));
  ASSERT_GE(descriptor, 0) << ::testing::PrintToString(errors());
  const std::vector<uint32_t> expected = dumped_order(name);
  ASSERT_EQ(expected.size(), 200u);
  EXPECT_EQ(walk(descriptor), expected);
  EXPECT_EQ(walk_backwards(descriptor), expected);
  EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PeerIndexTest,
                         ::testing::Values("custname", "custcity", "custborn", "custqty"));

// Character-keyed seeks: found or not, and the record the seek lands on (a soft seek's
// greater key; past the end the peer's record count + 1).
class PeerSeekTest : public IndexTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PeerSeekTest, ReproducesTheDumpedSeeks) {
  const std::string name = GetParam();
  const int descriptor = open_file(copy_peer(name + ".ntx"));
  ASSERT_GE(descriptor, 0);
  for (const auto& row : read_dump(peer(name + ".seek.txt"))) {
    const std::string quoted = row.at(1);
    const std::string key = quoted.substr(1, quoted.size() - 2);
    const bool soft = row.at(0) == "ON";
    const bool found = row.at(2) == "T";
    const uint32_t record = static_cast<uint32_t>(std::stoul(row.at(3)));
    const int result = seek(descriptor, key);
    SCOPED_TRACE(name + " " + row.at(0) + " '" + key + "'");
    EXPECT_EQ(result == index::kSeekExact || result == index::kSeekPartial, found);
    if (found || (soft && result == index::kSeekGreater)) {
      EXPECT_EQ(index::current_record(descriptor), record);
    } else {
      EXPECT_EQ(record, 201u);  // hard misses and the end: the end position
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PeerSeekTest,
                         ::testing::Values("custname", "custcity", "custborn"));

// Appends and changes made here, with all four peer indexes open: each index still agrees with
// its table, its keys stay in order, and the keys left untouched keep the order the peer dumped.
class PeerUpdateTest : public BuildTest {
 protected:
  // The current key of an index: the key bytes of its current item.
  static std::string current_key(int descriptor, size_t key_length) {
    const uint8_t* item = index::current_item(descriptor);
    if (item == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(item) + 8, key_length);
  }
  static void fill(const char* name, const char* city, const char* born, int16_t quantity) {
    KDREPLSTRING("NAME", name);
    KDREPLSTRING("CITY", city);
    KDREPLDATE("BORN", born);
    KDREPLINTEGER("QTY", &quantity);
  }
};

TEST_F(PeerUpdateTest, KeysWrittenHereKeepThePeerIndexesSound) {
  ASSERT_EQ(open_peer_table(), 1);
  KDSETNUMNTX(-1);
  const std::vector<std::pair<const char*, size_t>> indexes = {
      {"custname", 20}, {"custcity", 35}, {"custborn", 8}, {"custqty", 5}};
  std::vector<int16_t> numbers;
  for (const auto& [name, key_length] : indexes) {
    numbers.push_back(KDUSENTX(name));
    ASSERT_GT(numbers.back(), 0) << name << ::testing::PrintToString(errors());
  }
  // Changed: the empty name, "smith" beside "Smith", keys moved into runs of equal names and
  // cities, an empty date, negative quantities; appended: keys before, among and after the peer's.
  std::set<uint32_t> touched;
  struct Change {
    int32_t record;
    const char *name, *city, *born;
    int16_t quantity;
  };
  const Change changes[] = {
      {10, "ZEBRA", "London", "01-Jan-1950", -7},  {11, "smith", "Paris", "31-Dec-1999", 0},
      {31, "AAA", "Lisbon", "29-Feb-2000", 12},    {40, "MULLER", "Zurich", "15-Jun-1901", -999},
      {120, "", "", "", 99},                        {200, "GREEN", "london", "26-Nov-1969", 696}};
  for (const auto& change : changes) {
    ASSERT_EQ(KDGO(change.record), -1);
    fill(change.name, change.city, change.born, change.quantity);
    ASSERT_EQ(KDWRITE(), -1) << change.record << ::testing::PrintToString(errors());
    touched.insert(static_cast<uint32_t>(change.record));
  }
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(KDAPPENDBLANK(), -1);
    const char* stem = i % 3 == 0 ? "A" : i % 3 == 1 ? "SMITH" : "ZZ";
    const std::string name = stem + std::to_string(i % 5);
    char born[12];
    std::snprintf(born, sizeof born, "%02d-Mar-%d", 1 + i % 28, 1890 + 3 * i);
    fill(name.c_str(), i % 2 ? "Rome" : "Berlin", i % 7 == 0 ? "" : born,
         static_cast<int16_t>(i * 37 - 700));
    ASSERT_EQ(KDWRITE(), -1) << ::testing::PrintToString(errors());
  }
  ASSERT_EQ(KDNUMRECS(), 240);
  for (size_t i = 0; i < indexes.size(); ++i) {
    const auto& [name, key_length] = indexes[i];
    const int descriptor = numbers[i] - 1;
    SCOPED_TRACE(name);
    EXPECT_EQ(KDTESTNTX(numbers[i]), -1) << ::testing::PrintToString(errors());
    std::vector<uint32_t> untouched;
    std::string previous;
    size_t count = 0;
    ASSERT_EQ(index::index_top(descriptor), index::kOnKey);
    do {
      const std::string key = current_key(descriptor, key_length);
      EXPECT_LE(std::memcmp(previous.data(), key.data(), previous.size()), 0) << "key " << key;
      previous = key;
      const uint32_t record = index::current_record(descriptor);
      if (record <= 200 && !touched.count(record)) untouched.push_back(record);
      ++count;
    } while (index::index_skip(descriptor, 1) == 1 && count < 1000);
    EXPECT_EQ(count, 240u);
    std::vector<uint32_t> expected = dumped_order(name);
    std::erase_if(expected, [&](uint32_t record) { return touched.count(record) > 0; });
    EXPECT_EQ(untouched, expected);
  }
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

}  // namespace
}  // namespace kordin::testing
