// The indexes another xBase program wrote: their key order and their seeks, as it dumped them.
#include "index/index_fixture.h"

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

}  // namespace
}  // namespace kordin::testing
