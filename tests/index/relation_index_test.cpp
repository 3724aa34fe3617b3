// Relations through real index files: the child follows the parent's key.
#include "tests/index/build_fixture.h"

namespace kordin::testing {
namespace {

class RelationIndexTest : public BuildTest {};

std::string field(const char* name) { return reinterpret_cast<const char*>(KDFIELDTRIM(name)); }

// The index must be created while the orders are selected, and the relation set while the
// customers are, since both calls act on the selected table.
TEST_F(RelationIndexTest, ChildFollowsTheParentThroughItsIndex) {
  DbfBuilder({{"CUSTNO", 'C', 4}, {"NAME", 'C', 8}})
      .record({"C001", "ADA"})
      .record({"C002", "BEN"})
      .record({"C003", "CY"})
      .write(file("cust.dbf"));
  DbfBuilder({{"CUSTNO", 'C', 4}, {"ORDERNO", 'C', 5}})
      .record({"C003", "O-1"})
      .record({"C001", "O-2"})
      .record({"C003", "O-3"})
      .write(file("ord.dbf"));
  const int16_t orders = KDUSEDBF(file("ord").c_str());
  ASSERT_NE(KDCREATENTX(file("ordcust").c_str(), "CUSTNO"), 0);
  const int16_t customers = KDUSEDBF(file("cust").c_str());
  ASSERT_EQ(KDSETRELATION(orders, "CUSTNO"), -1);
  // C003 has two orders and the child lands on the first, O-1. C002 has none, which leaves the
  // child at its end with an empty field.
  const struct { const char* order; bool found; } expected[] = {{"O-2", true}, {"", false}, {"O-1", true}};
  int row = 0;
  for (KDTOP(); !KDEOF(); KDSKIP(1), ++row) {
    KDSELECTDBF(orders);
    EXPECT_EQ(field("ORDERNO"), expected[row].order) << row;
    EXPECT_EQ(KDEOF() == 0, expected[row].found) << row;
    // KDEOF and KDSKIP in the loop header must act on the parent again.
    KDSELECTDBF(customers);
  }
  EXPECT_EQ(row, 3);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kordin::testing
