// KDTESTNTX: a sound index passes; an index that disagrees with its table in any of the ways
// the test looks for fails.
#include "tests/index/build_fixture.h"
#include "tests/index/ntx_builder.h"

namespace kordin::testing {
namespace {

struct DamageCase {
  const char* what;
  std::vector<NtxEntry> entries;  // in the order they are laid out
  int16_t expected;
};
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.what; }

// Table NAME C10: ALICE, BOB, BOB, CAROL (records 1 to 4).
class IndexTestTest : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    DbfBuilder({{"NAME", 'C', 10}})
        .record({"ALICE"}).record({"BOB"}).record({"BOB"}, true).record({"CAROL"})
        .write(file("names.dbf"));
    ASSERT_EQ(KDUSEDBF(file("names.dbf").c_str()), 1);
  }

  int16_t use_built(const std::vector<NtxEntry>& entries, int per_page) {
    NtxBuilder(10, "NAME").tree(entries, per_page).write(file("names.ntx"));
    return KDUSENTX(file("names.ntx").c_str());
  }
};

class DamageTest : public IndexTestTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTest, FindsTheDamage) {
  const DamageCase& c = GetParam();
  for (int per_page : {50, 2}) {  // one leaf, and a tree of several levels
    const int16_t number = use_built(c.entries, per_page);
    ASSERT_GT(number, 0) << ::testing::PrintToString(errors());
    EXPECT_EQ(KDTESTNTX(number), c.expected) << c.what << ", " << per_page << " keys a page";
    KDCLOSENTX(number);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DamageTest,
    ::testing::Values(
        DamageCase{"sound, the deleted record included", {{"ALICE", 1}, {"BOB", 2}, {"BOB", 3}, {"CAROL", 4}}, -1},
        DamageCase{"a record without a key", {{"ALICE", 1}, {"BOB", 2}, {"CAROL", 4}}, 0},
        DamageCase{"a record indexed twice", {{"ALICE", 1}, {"BOB", 2}, {"BOB", 2}, {"CAROL", 4}}, 0},
        DamageCase{"a key unlike its record", {{"ALICE", 1}, {"BOB", 2}, {"BOB", 3}, {"CAROLE", 4}}, 0},
        DamageCase{"keys out of order", {{"BOB", 2}, {"ALICE", 1}, {"BOB", 3}, {"CAROL", 4}}, 0},
        // As other programs keep equal keys: a changed or added one after the rest.
        DamageCase{"equal keys in insertion order (sound)",
                   {{"ALICE", 1}, {"BOB", 3}, {"BOB", 2}, {"CAROL", 4}}, -1},
        DamageCase{"a key past the last record",
                   {{"ALICE", 1}, {"BOB", 2}, {"BOB", 3}, {"CAROL", 4}, {"CAROL", 5}}, 0},
        DamageCase{"record number 0", {{"ALICE", 0}, {"ALICE", 1}, {"BOB", 2}, {"BOB", 3}, {"CAROL", 4}}, 0}));

TEST_F(IndexTestTest, NoticesARecordChangedBehindTheIndex) {
  const int16_t number = KDCREATENTX("names", "NAME");
  ASSERT_GT(number, 0);
  EXPECT_EQ(KDTESTNTX(number), -1);
  // Another program rewrites record 4's name without touching the index.
  std::vector<uint8_t> table = read_file(file("names.dbf"));
  const int header = table[8] | (table[9] << 8);
  table[static_cast<size_t>(header + 3 * 11 + 1)] = 'D';
  write_file(file("names.dbf"), table);
  EXPECT_EQ(KDTESTNTX(number), 0);
  EXPECT_EQ(KDREINDEX(), -1);
  EXPECT_EQ(KDTESTNTX(number), -1);
}

TEST_F(BuildTest, AnEmptyTablePassesOnlyWithAnEmptyIndex) {
  DbfBuilder({{"NAME", 'C', 10}}).write(file("empty.dbf"));
  ASSERT_EQ(KDUSEDBF(file("empty.dbf").c_str()), 1);
  NtxBuilder empty(10, "NAME");
  empty.tree({});
  empty.write(file("empty.ntx"));
  const int16_t number = KDUSENTX(file("empty.ntx").c_str());
  ASSERT_GT(number, 0);
  EXPECT_EQ(KDTESTNTX(number), -1);
  KDCLOSENTX(number);
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
  NtxBuilder(10, "NAME").tree({{"ALICE", 1}}).write(file("left.ntx"));
  const int16_t left = KDUSENTX(file("left.ntx").c_str());
  ASSERT_GT(left, 0);
  EXPECT_EQ(KDTESTNTX(left), 0);
  errors();  // going to the first record already finds the key without a record (908)
  EXPECT_EQ(KDTESTNTX(99), 0);
  EXPECT_EQ(errors(), std::vector<int>{946});
}

}  // namespace
}  // namespace kordin::testing
