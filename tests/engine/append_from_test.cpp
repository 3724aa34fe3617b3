// Appending another table: fields pair by name and type, numbers line up on the target's
// decimal point, deleted source records arrive as active ones.
#include "engine/append_from.h"
#include "tests/engine/engine_fixture.h"

namespace kordin::testing {
namespace {

using AppendFromTest = EngineTest;

using engine::copy_pair_text;

TEST(PairText, NumbersLineUpOnTheTargetsDecimals) {
  struct Case {
    const char* source;
    int ds, t, dt;
    const char* target;
  };
  const Case cases[] = {
      {"   12", 0, 8, 2, "   12.00"},      // fewer decimals: zeros added
      {" 1.5", 1, 8, 3, "   1.500"},
      {"     ", 0, 6, 2, "   .00"},        // blank stays without digits
      {"  12.345", 3, 8, 1, "    12.3"},   // more decimals: cut, not rounded
      {"  12.99", 2, 5, 0, "   12"},       // and the point with them
      {"   42", 0, 3, 0, " 42"},           // same decimals: right-aligned, cut at the front
      {"42", 0, 5, 0, "   42"},
      {"123456", 0, 3, 0, "456"},
  };
  for (const Case& c : cases) {
    std::string target(static_cast<size_t>(c.t), ' ');
    copy_pair_text(c.source, c.ds, target.data(), c.t, c.dt, true);
    EXPECT_EQ(target, c.target) << c.source << " " << c.ds << " -> " << c.t << "," << c.dt;
  }
  std::string text(4, ' ');
  engine::copy_pair_text("ABCDEF", 0, text.data(), 4, 0, false);
  EXPECT_EQ(text, "ABCD");
  text = "      ";
  engine::copy_pair_text("AB", 0, text.data(), 6, 0, false);
  EXPECT_EQ(text, "AB    ");
}

TEST_F(AppendFromTest, PairsFieldsByNameAndTypeAndKeepsDeletedRecords) {
  DbfBuilder({{"NAME", 'C', 12}, {"QTY", 'N', 5}, {"CODE", 'N', 3}, {"EXTRA", 'C', 2}})
      .record({"Alice Long Name", "   12", "  7", "xx"})
      .record({"Bob", "    3", "  8", "yy"}, true)
      .write(file("source.dbf"));
  DbfBuilder({{"QTY", 'N', 8, 2}, {"NAME", 'C', 5}, {"CODE", 'C', 3}})
      .record({"    1.00", "Zed", "abc"})
      .write(file("target.dbf"));
  ASSERT_EQ(KDUSEDBF(file("target.dbf").c_str()), 1);
  EXPECT_EQ(KDAPPENDFROM(file("source.dbf").c_str()), -1);
  EXPECT_EQ(KDDBFCURRENT(), 1);
  EXPECT_EQ(KDRECNO(), 1);
  EXPECT_EQ(KDNUMRECS(), 3);
  EXPECT_EQ(KDAREADBF(file("source.dbf").c_str()), 0);  // closed again
  ASSERT_EQ(KDGO(2), -1);
  EXPECT_EQ(text(KDFIELD("QTY")), "   12.00");
  EXPECT_EQ(text(KDFIELD("NAME")), "Alice");
  EXPECT_EQ(text(KDFIELD("CODE")), "   ");  // N in the source, C here: no pair
  ASSERT_EQ(KDGO(3), -1);
  EXPECT_EQ(KDDELETED(), 0);
  EXPECT_EQ(text(KDFIELD("QTY")), "    3.00");
  EXPECT_TRUE(errors().empty());
}

TEST_F(AppendFromTest, FailuresLeaveTheTargetAsItWas) {
  DbfBuilder({{"OTHER", 'C', 3}}).record({"abc"}).write(file("unrelated.dbf"));
  const std::string target = customers();
  ASSERT_EQ(KDUSEDBF(target.c_str()), 1);
  EXPECT_EQ(KDAPPENDFROM(file("unrelated.dbf").c_str()), 0);
  EXPECT_EQ(errors(), std::vector<int>{1420});
  EXPECT_EQ(KDAPPENDFROM(file("missing.dbf").c_str()), 0);
  EXPECT_EQ(errors(), (std::vector<int>{620, 694}));
  EXPECT_EQ(KDNUMRECS(), 3);
  EXPECT_EQ(KDDBFCURRENT(), 1);
  EXPECT_EQ(KDLOCKED(), 0);
  // The task's own copy of the source stays open when the append closes its work area.
  ASSERT_EQ(KDUSEDBF(file("unrelated.dbf").c_str()), 2);
  KDSELECTDBF(1);
  KDAPPENDFROM(file("unrelated.dbf").c_str());
  EXPECT_EQ(KDAREADBF(file("unrelated.dbf").c_str()), 2);
  ASSERT_EQ(KDCLOSE(), -1);
  ASSERT_EQ(KDUSEDBFRO(target.c_str()), 1);
  EXPECT_EQ(KDAPPENDFROM(file("cust.dbf").c_str()), 0);
}

}  // namespace
}  // namespace kordin::testing
