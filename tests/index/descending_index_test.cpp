// Indexes other programs mark descending (their flag in byte 280, no condition text): read,
// searched, kept and rebuilt from the greatest key down.
#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

#include "tests/index/build_fixture.h"
#include "tests/index/ntx_builder.h"
#include "index/descriptor.h"

namespace kordin::testing {
namespace {

constexpr int kRecords = 300;

class DescendingIndexTest : public BuildTest {
 protected:
  // people()'s NAME keys, greatest first, equal keys by ascending record number.
  std::vector<NtxEntry> descending_entries() {
    std::vector<NtxEntry> entries;
    for (int r = 1; r <= kRecords; ++r) {
      entries.push_back({field_of(r, "NAME"), static_cast<uint32_t>(r)});
      entries.back().key.resize(10, ' ');
    }
    std::sort(entries.begin(), entries.end(), [](const NtxEntry& a, const NtxEntry& b) {
      return std::tie(b.key, a.record) < std::tie(a.key, b.record);
    });
    return entries;
  }
  static std::vector<uint32_t> records_of(const std::vector<NtxEntry>& entries) {
    std::vector<uint32_t> records;
    for (const NtxEntry& entry : entries) records.push_back(entry.record);
    return records;
  }
  // The key order of the whole index holds: no key after a greater one.
  static void expect_descending(int descriptor) {
    std::string previous;
    ASSERT_EQ(index::index_top(descriptor), index::kOnKey);
    do {
      const uint8_t* item = index::current_item(descriptor);
      const std::string key(reinterpret_cast<const char*>(item) + 8, 10);
      if (!previous.empty()) {
        EXPECT_GE(previous, key);
      }
      previous = key;
    } while (index::index_skip(descriptor, 1) == 1);
  }
};

TEST_F(DescendingIndexTest, ReadSearchedKeptAndRebuiltInDescendingOrder) {
  ASSERT_EQ(KDUSEDBF(people(kRecords).c_str()), 1);
  const std::vector<NtxEntry> entries = descending_entries();
  NtxBuilder builder(10, "NAME");
  builder.condition("", 1).tree(entries, 8);
  builder.write(file("names.ntx"));

  const int16_t number = KDUSENTX(file("names.ntx").c_str());
  ASSERT_GT(number, 0) << ::testing::PrintToString(errors());
  EXPECT_EQ(KDISSUBNTX(number), 0);
  EXPECT_EQ(walk_number(number), records_of(entries));
  EXPECT_EQ(KDTESTNTX(number), -1);

  // A seek lands on the first key, in the index's order, that does not stand before the one
  // sought: the greatest key not above it.
  const auto first_not_above = [&](const std::string& key) {
    return std::find_if(entries.begin(), entries.end(),
                        [&](const NtxEntry& e) { return e.key.compare(0, key.size(), key) <= 0; });
  };
  for (const std::string key : {"N2", "N25", "N9", "N", "A", "Z"}) {
    SCOPED_TRACE(key);
    const auto expected = first_not_above(key);
    KDSEEKSOFT(key.c_str());
    if (expected == entries.end()) {
      EXPECT_NE(KDEOF(), 0);
    } else {
      EXPECT_EQ(KDRECNO(), static_cast<int32_t>(expected->record));
      EXPECT_EQ(KDFOUND() != 0, expected->key.compare(0, key.size(), key) == 0);
    }
  }

  // Keys written here go where the descending order puts them.
  for (const auto& [record, name] : {std::pair{5, "AAAA"}, {17, "ZZZZ"}, {150, "N20"}}) {
    ASSERT_EQ(KDGO(record), -1);
    KDREPLSTRING("NAME", name);
    ASSERT_EQ(KDWRITE(), -1) << ::testing::PrintToString(errors());
  }
  ASSERT_EQ(KDAPPENDBLANK(), -1);
  KDREPLSTRING("NAME", "N3");
  ASSERT_EQ(KDWRITE(), -1);
  EXPECT_EQ(KDTESTNTX(number), -1);
  expect_descending(number - 1);
  ASSERT_EQ(KDTOP(), -1);
  EXPECT_EQ(KDRECNO(), 17);

  // A rebuild keeps the flag and the order.
  ASSERT_EQ(KDREINDEX(), -1) << ::testing::PrintToString(errors());
  const std::vector<uint8_t> rebuilt = bytes_of("names.ntx");
  EXPECT_EQ(rebuilt[280], 1);
  EXPECT_EQ(rebuilt[282], 0);
  expect_descending(number - 1);
  EXPECT_EQ(KDTESTNTX(number), -1);
  KDCLOSEALL();
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

TEST_F(DescendingIndexTest, AnotherProgramsConditionKeepsItsSignatureAndFlagThroughARebuild) {
  ASSERT_EQ(KDUSEDBF(people(kRecords).c_str()), 1);
  std::vector<NtxEntry> entries = descending_entries();
  std::erase_if(entries, [](const NtxEntry& e) { return e.key.compare(0, 2, "N1") != 0; });
  NtxBuilder builder(10, "NAME");
  builder.signature(7).condition("NAME = 'N1'", 1).tree(entries);
  builder.write(file("n1.ntx"));
  const int16_t number = KDUSENTX(file("n1.ntx").c_str());
  ASSERT_GT(number, 0) << ::testing::PrintToString(errors());
  EXPECT_EQ(KDISSUBNTX(number), -1);
  EXPECT_EQ(walk_number(number), records_of(entries));
  ASSERT_EQ(KDREINDEX(), -1);
  const std::vector<uint8_t> rebuilt = bytes_of("n1.ntx");
  EXPECT_EQ(rebuilt[0], 7);
  EXPECT_EQ(rebuilt[280], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&rebuilt[282])), "NAME = 'N1'");
  EXPECT_EQ(walk_number(number), records_of(entries));
  KDCLOSEALL();
}

}  // namespace
}  // namespace kordin::testing
