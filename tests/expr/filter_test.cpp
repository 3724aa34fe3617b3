// Filters and locate in natural order: every move sees only passing records; locate searches
// forwards and backwards through them.
#include <vector>

#include "tests/engine/engine_fixture.h"
#include "engine/retry_prompt.h"
#include "expr/expression_layer.h"

namespace kordin::testing {
namespace {

// Record r has AGE kAges[r - 1]; "AGE > 20" passes records 2, 4, 5 and 7.
const std::vector<int> kAges = {10, 30, 5, 40, 50, 7, 60, 8};

class FilterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    expr::install_expression_layer();
    DbfBuilder builder({{"NAME", 'C', 10}, {"AGE", 'N', 3}});
    for (size_t i = 0; i < kAges.size(); ++i) {
      builder.record({"P" + std::to_string(i + 1), std::to_string(kAges[i])});
    }
    builder.write(file("people.dbf"));
    ASSERT_EQ(KDUSEDBF(file("people.dbf").c_str()), 1);
  }

  // Where the work area stands: record number, and B / E for BOF and EOF.
  static std::string where() {
    std::string place = std::to_string(KDRECNO());
    if (KDBOF()) place += "B";
    if (KDEOF()) place += "E";
    return place;
  }
};

TEST_F(FilterTest, EveryMoveSeesOnlyPassingRecords) {
  ASSERT_EQ(KDGO(3), -1);
  EXPECT_NE(KDFILTER("AGE > 20"), 0);
  EXPECT_EQ(where(), "3") << "setting a filter does not move";
  struct Step {
    int (*move)();
    const char* expected;
  };
  const Step steps[] = {
      {[] { return int{KDTOP()}; }, "2"},
      {[] { return int{KDSKIP(1)}; }, "4"},
      {[] { return int{KDSKIP(2)}; }, "7"},
      {[] { return int{KDSKIP(1)}; }, "9E"},
      {[] { return int{KDSKIP(-1)}; }, "7"},
      {[] { return int{KDBOTTOM()}; }, "7"},
      {[] { return int{KDSKIP(-2)}; }, "4"},
      {[] { return int{KDSKIP(-10)}; }, "2B"},  // past the first passing record: stays on it
      {[] { return int{KDSKIP(-1)}; }, "2B"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(step.move(), -1);
    EXPECT_EQ(where(), step.expected);
  }
  ASSERT_EQ(KDGO(8), -1);
  EXPECT_EQ(KDNUMRECSFILTER(), 4);
  EXPECT_EQ(where(), "2") << "counting ends on the first passing record";
  EXPECT_EQ(KDFILTERRESET(), 0);
  EXPECT_EQ(KDNUMRECSFILTER(), 8);
  EXPECT_EQ(KDSKIP(1), -1);
  EXPECT_EQ(where(), "3");
  EXPECT_TRUE(errors().empty());
}

TEST_F(FilterTest, AFilterNoRecordPassesShowsAnEmptyTable) {
  ASSERT_NE(KDFILTER("AGE > 100"), 0);
  EXPECT_EQ(KDTOP(), 0);
  EXPECT_TRUE(KDEOF());
  EXPECT_EQ(KDNUMRECSFILTER(), 0);
  EXPECT_EQ(KDBOTTOM(), -1);  // as for an empty table
  EXPECT_TRUE(KDEOF());
  EXPECT_TRUE(errors().empty());
}

// A text that is not logical, or does not compile, leaves no filter, even when one was set.
TEST_F(FilterTest, ARefusedFilterLeavesNoneSet) {
  struct Case {
    const char* text;
    int error;
  };
  for (const Case& c : {Case{"NAME", 1406}, Case{"AGE +", 0}, Case{"NOSUCH > 1", 0}}) {
    ASSERT_NE(KDFILTER("AGE > 20"), 0);
    EXPECT_EQ(KDFILTER(c.text), 0) << c.text;
    const std::vector<int> reported = errors();
    ASSERT_EQ(reported.size(), 1u) << c.text;
    if (c.error != 0) {
      EXPECT_EQ(reported[0], c.error);
    }
    EXPECT_EQ(KDNUMRECSFILTER(), 8) << c.text;
  }
  EXPECT_EQ(KDFILTER(std::string(1024, ' ').c_str()), 0);
  EXPECT_EQ(errors(), (std::vector<int>{555}));
}

TEST_F(FilterTest, LocateSearchesForwardsAndBackwards) {
  ASSERT_EQ(KDTOP(), -1);
  EXPECT_EQ(KDLOCATE("AGE < 9", 0), 3);
  EXPECT_EQ(KDLOCATEAGAIN(0), 6);
  EXPECT_EQ(KDLOCATEAGAIN(0), 8);
  EXPECT_EQ(KDLOCATEAGAIN(0), 0);  // the last match was the last record: the step ends there
  EXPECT_EQ(where(), "9E");

  ASSERT_EQ(KDGO(8), -1);
  EXPECT_EQ(KDLOCATE("AGE < 9", 1), 8) << "the current record is tested first";
  EXPECT_EQ(KDLOCATEAGAIN(1), 6);
  EXPECT_EQ(KDLOCATEAGAIN(1), 3);
  EXPECT_EQ(KDLOCATEAGAIN(1), 0);
  EXPECT_EQ(where(), "3") << "nothing before it: back where the search began";

  ASSERT_EQ(KDGO(4), -1);
  EXPECT_EQ(KDLOCATE("AGE = 1", 0), 0);
  EXPECT_EQ(where(), "4");
  EXPECT_EQ(KDLOCATE("NAME", 0), 0);
  EXPECT_EQ(errors(), (std::vector<int>{1406}));
  EXPECT_EQ(KDLOCATEAGAIN(0), 0) << "a refused condition leaves none to search again";
}

TEST_F(FilterTest, LocateGoesThroughTheFilter) {
  ASSERT_NE(KDFILTER("AGE > 20"), 0);
  ASSERT_EQ(KDTOP(), -1);
  EXPECT_EQ(KDLOCATE("AGE > 45", 0), 5);
  EXPECT_EQ(KDLOCATEAGAIN(0), 7);
  EXPECT_EQ(KDLOCATEAGAIN(0), 0);
  EXPECT_EQ(where(), "9E");
  ASSERT_EQ(KDBOTTOM(), -1);
  EXPECT_EQ(KDLOCATE("AGE < 45", 1), 4);
  EXPECT_EQ(KDLOCATEAGAIN(1), 2);
  EXPECT_EQ(KDLOCATEAGAIN(1), 0);
  EXPECT_EQ(where(), "2B");
  // The table closes with its filter and locate condition, freeing both.
  EXPECT_EQ(KDCLOSE(), -1);
  EXPECT_TRUE(errors().empty());
}

// Counting takes the whole file: while another program holds it, the retry question is asked.
TEST_F(FilterTest, CountingAsksWhileTheFileIsLocked) {
  ASSERT_EQ(KDUSEDBFAGAIN(file("people.dbf").c_str()), 2);
  KDLOCKRETRY(1, 0);
  ASSERT_EQ(KDLOCKDBF(), -1);
  KDSELECTDBF(1);
  ASSERT_NE(KDFILTER("AGE > 20"), 0);
  static std::vector<int> asked;
  static int answers_yes = 0;
  asked.clear();
  answers_yes = 1;
  engine::set_retry_dialog([](int message) {
    asked.push_back(message);
    if (answers_yes-- > 0) return 1;
    return 0;
  });
  EXPECT_EQ(KDNUMRECSFILTER(), 0);
  EXPECT_EQ(asked, (std::vector<int>{2907, 2907}));
  KDSELECTDBF(2);
  KDUNLOCK();
  KDSELECTDBF(1);
  EXPECT_EQ(KDNUMRECSFILTER(), 4);
  engine::set_retry_dialog(nullptr);
}

}  // namespace
}  // namespace kordin::testing
