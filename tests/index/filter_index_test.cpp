// Filters in index order: moves, counting and the seeks see only passing records.
#include "expr/expression_layer.h"
#include "tests/index/index_fixture.h"
#include "tests/index/ntx_builder.h"

namespace kordin::testing {
namespace {

class FilterIndexTest : public IndexTest {
 protected:
  // NAME C10, AGE N3; by NAME: ADAMS 5, SMITH 1, SMITH 3, SMYTHE 4, ZORN 2.
  void SetUp() override {
    IndexTest::SetUp();
    expr::install_expression_layer();
    DbfBuilder({{"NAME", 'C', 10}, {"AGE", 'N', 3}})
        .record({"SMITH", " 10"})
        .record({"ZORN", " 50"})
        .record({"SMITH", " 30"})
        .record({"SMYTHE", " 40"})
        .record({"ADAMS", " 25"})
        .write(file("people.dbf"));
    NtxBuilder builder(10, "NAME");
    builder.tree({{"ADAMS", 5}, {"SMITH", 1}, {"SMITH", 3}, {"SMYTHE", 4}, {"ZORN", 2}}, 2);
    builder.write(file("name.ntx"));
    ASSERT_EQ(KDUSEDBF(file("people.dbf").c_str()), 1);
    ASSERT_GT(KDUSENTX(file("name.ntx").c_str()), 0);
  }

  static std::string where() {
    std::string place = std::to_string(KDRECNO());
    if (KDBOF()) place += "B";
    if (KDEOF()) place += "E";
    return place;
  }
};

TEST_F(FilterIndexTest, MovesFollowTheIndexThroughPassingRecords) {
  ASSERT_NE(KDFILTER("AGE > 20"), 0);
  EXPECT_EQ(KDTOP(), -1);
  EXPECT_EQ(where(), "5");
  std::string walked;
  for (int i = 0; i < 4; ++i) {
    KDSKIP(1);
    walked += where() + " ";
  }
  EXPECT_EQ(walked, "3 4 2 6E ");
  EXPECT_EQ(KDBOTTOM(), -1);
  EXPECT_EQ(where(), "2");
  EXPECT_EQ(KDSKIP(-10), -1);
  EXPECT_EQ(where(), "5B");
  ASSERT_EQ(KDGO(2), -1);
  EXPECT_EQ(KDNUMRECSFILTER(), 4);
  EXPECT_EQ(where(), "5");

  // A filter only the first key's record passes.
  ASSERT_NE(KDFILTER("AGE < 20"), 0);
  EXPECT_EQ(KDBOTTOM(), -1);
  EXPECT_EQ(where(), "1");
  EXPECT_EQ(KDSKIP(-1), -1);
  EXPECT_EQ(where(), "1B");
  EXPECT_EQ(KDSKIP(1), -1);
  EXPECT_EQ(where(), "6E");
  EXPECT_TRUE(errors().empty());
}

// A seek landing on a hidden record moves on to the next passing one in index order and
// tells how that record's key compares with the text.
TEST_F(FilterIndexTest, SeeksMoveOnToAPassingRecord) {
  struct Case {
    const char* filter;
    const char* text;
    bool soft;
    bool exact;
    int result;
    const char* where;
    int found;
  };
  const Case cases[] = {
      {"AGE > 5", "SMITH", false, false, -1, "1", -1},       // the record found passes
      {"AGE > 20", "SMITH", false, false, -1, "3", -1},      // moved on: partial
      {"AGE > 20", "SMITH", false, true, 0, "3", 0},         // partial under KDEXACTON
      {"AGE > 20", "SMITH     ", false, true, -1, "3", -1},  // moved on: exact
      {"AGE > 35", "SMITH", false, false, 0, "0E", 0},       // moved on to a greater key
      {"AGE > 35", "SMITH", true, false, -1, "4", 0},
      {"AGE > 55", "SMITH", false, false, 0, "6E", 0},       // no passing record follows
      {"AGE > 55", "SMITH", true, false, 0, "6E", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " / " + c.text + (c.soft ? " soft" : ""));
    ASSERT_NE(KDFILTER(c.filter), 0);
    c.exact ? KDEXACTON() : KDEXACTOFF();
    EXPECT_EQ(c.soft ? KDSEEKSOFT(c.text) : KDSEEK(c.text), c.result);
    EXPECT_EQ(where(), c.where);
    EXPECT_EQ(KDFOUND(), c.found);
  }
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kordin::testing
