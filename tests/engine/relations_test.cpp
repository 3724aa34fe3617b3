// Relations: children follow their parent's reads depth first, go to their end without a
// match (and take their own children with them), and honour a filter of their own.
#include "engine/engine_state.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/fake_index.h"

namespace kordin::testing {
namespace {

class RelationsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DbfBuilder({{"CUSTNO", 'C', 4}, {"NAME", 'C', 8}})
        .record({"C1", "ANN"})
        .record({"C2", "BEN"})
        .record({"C3", "CARL"})
        .write(file("cust.dbf"));
    DbfBuilder({{"ORDNO", 'C', 4}, {"CUSTNO", 'C', 4}, {"AMOUNT", 'N', 6}})
        .record({"O1", "C3", "    10"})
        .record({"O2", "C1", "     0"})
        .record({"O3", "C1", "    30"})
        .record({"O4", "C3", "     0"})
        .write(file("orders.dbf"));
    DbfBuilder({{"ORDNO", 'C', 4}, {"PART", 'C', 6}})
        .record({"O3", "BOLT"})
        .record({"O1", "NUT"})
        .write(file("items.dbf"));
    ASSERT_EQ(KDUSEDBF(file("items.dbf").c_str()), 1);
    ASSERT_EQ(KDUSEDBF(file("orders.dbf").c_str()), 2);
    ASSERT_EQ(KDUSEDBF(file("cust.dbf").c_str()), 3);
    KDSETALIAS("ITEM", 1);
    KDSETALIAS("ORD", 2);
    indexes_.order(1, "ORDNO");
    indexes_.order(2, "CUSTNO");
  }

  // Customers -> orders by CUSTNO -> items by ORDNO.
  void relate_two_levels() {
    KDSELECTDBF(2);
    ASSERT_EQ(KDSETRELATION(1, "ORDNO"), -1);
    KDSELECTDBF(3);
    ASSERT_EQ(KDSETRELATION(2, "CUSTNO"), -1);
  }

  std::string order() { return text(KDFIELDTRIM("ORD.ORDNO")); }
  std::string part() { return text(KDFIELDTRIM("ITEM.PART")); }
  static bool at_end(int number) { return engine::work_area_at(number - 1)->eof != 0; }

  FakeIndexes indexes_;
};

TEST_F(RelationsTest, TwoLevelsFollowEveryParentMove) {
  relate_two_levels();
  struct Step {
    int32_t customer;
    const char* order;
    const char* part;
  };
  // C1's first order in key order is O2 (no items); C2 has none; C3's first is O1 (a NUT).
  for (const Step& s : {Step{1, "O2", ""}, Step{3, "O1", "NUT"}, Step{2, "", ""}, Step{3, "O1", "NUT"}}) {
    ASSERT_EQ(KDGO(s.customer), -1);
    EXPECT_EQ(order(), s.order) << s.customer;
    EXPECT_EQ(part(), s.part) << s.customer;
    EXPECT_EQ(at_end(2), *s.order == '\0') << s.customer;
    EXPECT_EQ(at_end(1), *s.part == '\0') << s.customer;
  }
  EXPECT_EQ(KDDBFCURRENT(), 3);
  // Skipping reads too.
  KDGO(1);
  KDSKIP(1);
  EXPECT_TRUE(at_end(2));
  EXPECT_EQ(engine::work_area_at(1)->record_number, 5);  // count + 1
  EXPECT_TRUE(errors().empty());
}

TEST_F(RelationsTest, AFilteredChildTakesTheFirstMatchThatPasses) {
  relate_two_levels();
  KDSELECTDBF(2);
  ASSERT_EQ(KDFILTER("AMOUNT > 0"), -1);
  KDSELECTDBF(3);
  ASSERT_EQ(KDGO(1), -1);
  EXPECT_EQ(order(), "O3");  // O2 matches first but has no amount
  EXPECT_EQ(part(), "BOLT");
  ASSERT_EQ(KDGO(3), -1);
  EXPECT_EQ(order(), "O1");
  KDSELECTDBF(2);
  ASSERT_EQ(KDFILTER("AMOUNT > 100"), -1);
  KDSELECTDBF(3);
  ASSERT_EQ(KDGO(1), -1);
  EXPECT_TRUE(at_end(2));
  EXPECT_TRUE(at_end(1));
}

TEST_F(RelationsTest, RefusedRelationsAndChildrenThatStayPut) {
  KDSELECTDBF(3);
  EXPECT_EQ(KDSETRELATION(2, "LEN(CUSTNO)"), 0);  // numeric
  EXPECT_EQ(KDSETRELATION(3, "CUSTNO"), 0);        // itself
  EXPECT_EQ(KDSETRELATION(9, "CUSTNO"), 0);        // not open
  for (int i = 0; i < 8; ++i) EXPECT_EQ(KDSETRELATION(1, "CUSTNO"), -1) << i;
  EXPECT_EQ(KDSETRELATION(1, "CUSTNO"), 0);        // a ninth
  EXPECT_EQ(engine::work_area_at(2)->relation_count, 8);
  EXPECT_EQ(KDSETRELATION(0, ""), -1);
  EXPECT_EQ(engine::work_area_at(2)->relation_count, 0);
  EXPECT_EQ(KDSETRELATION(0, ""), -1);

  // A child without a selected index keeps its record.
  engine::work_area_at(1)->selected_index = -1;
  KDSELECTDBF(2);
  KDGO(4);
  KDSELECTDBF(3);
  ASSERT_EQ(KDSETRELATION(2, "CUSTNO"), -1);
  KDGO(1);
  EXPECT_EQ(order(), "O4");
  // Removed relations no longer move the child.
  indexes_.order(2, "CUSTNO");
  ASSERT_EQ(KDSETRELATION(0, ""), -1);
  KDGO(1);
  EXPECT_EQ(order(), "O4");
}

TEST_F(RelationsTest, RelationsLeadingInACircleStopWhereTheyBegan) {
  indexes_.order(3, "CUSTNO");
  KDSELECTDBF(2);
  ASSERT_EQ(KDSETRELATION(3, "CUSTNO"), -1);
  KDSELECTDBF(3);
  ASSERT_EQ(KDSETRELATION(2, "CUSTNO"), -1);
  KDSELECTDBF(2);
  ASSERT_EQ(KDGO(1), -1);  // O1 of C3: customers go to C3, whose orders are not moved again
  EXPECT_EQ(text(KDFIELDTRIM("ORDNO")), "O1");
  KDSELECTDBF(3);
  EXPECT_EQ(text(KDFIELDTRIM("NAME")), "CARL");
  // Closing the parent frees its relations with it.
  EXPECT_EQ(KDCLOSE(), -1);
  KDSELECTDBF(2);
  EXPECT_EQ(KDGO(2), -1);
}

}  // namespace
}  // namespace kordin::testing
