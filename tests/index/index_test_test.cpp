// KDTESTNTX: a sound index passes; an index that disagrees with its table in any of the ways
// the test looks for fails.
#include "tests/index/build_fixture.h"
#include "tests/index/ntx_builder.h"
#include "index/index_test.h"
#include "kordin_index_facts.h"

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

// kordin_check_index: the truth about conditional and unique indexes, and tables of any size.
struct TruthCase {
  const char* what;
  uint16_t signature;
  const char* condition;  // "" for none
  bool unique;            // the flag other programs set beside signature 6
  std::vector<NtxEntry> entries;
  int16_t fault;
};
void PrintTo(const TruthCase& c, std::ostream* out) { *out << c.what; }

class CheckTruthTest : public IndexTestTest, public ::testing::WithParamInterface<TruthCase> {};

TEST_P(CheckTruthTest, FollowsTheConditionAndTheUniqueFlag) {
  const TruthCase& c = GetParam();
  NtxBuilder builder(10, "NAME");
  builder.signature(c.signature);
  if (*c.condition) builder.condition(c.condition, c.signature == 7 ? 0 : 1);
  if (c.unique) builder.put16(278, 1);
  builder.tree(c.entries, 2).write(file("names.ntx"));
  const int16_t number = KDUSENTX(file("names.ntx").c_str());
  ASSERT_GT(number, 0) << ::testing::PrintToString(errors());
  KordinIndexCheck check{};
  EXPECT_EQ(kordin_check_index(number, &check), c.fault == KORDIN_INDEX_SOUND ? -1 : 0);
  EXPECT_EQ(check.fault, c.fault);
  EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Indexes, CheckTruthTest,
    ::testing::Values(
        TruthCase{"conditional, the records that pass", 6, "NAME <> 'BOB'", false,
                  {{"ALICE", 1}, {"CAROL", 4}}, KORDIN_INDEX_SOUND},
        TruthCase{"another program's conditional (signature 7)", 7, "NAME = 'BOB'", false,
                  {{"BOB", 2}, {"BOB", 3}}, KORDIN_INDEX_SOUND},
        TruthCase{"conditional, no record passes", 6, "NAME = 'DAVE'", false, {}, KORDIN_INDEX_SOUND},
        TruthCase{"conditional, a record that passes left out", 6, "NAME <> 'BOB'", false,
                  {{"ALICE", 1}}, KORDIN_INDEX_RECORD_MISSING},
        TruthCase{"conditional, a record that fails indexed", 6, "NAME <> 'BOB'", false,
                  {{"ALICE", 1}, {"BOB", 2}, {"CAROL", 4}}, KORDIN_INDEX_OUTSIDE_CONDITION},
        TruthCase{"unique, each key once", 6, "", true, {{"ALICE", 1}, {"BOB", 2}, {"CAROL", 4}},
                  KORDIN_INDEX_SOUND},
        TruthCase{"unique 262, each key once", 262, "", false, {{"ALICE", 1}, {"BOB", 3}, {"CAROL", 4}},
                  KORDIN_INDEX_SOUND},
        TruthCase{"unique, a key twice", 6, "", true, {{"ALICE", 1}, {"BOB", 2}, {"BOB", 3}, {"CAROL", 4}},
                  KORDIN_INDEX_DUPLICATE_KEY},
        TruthCase{"unique, a key missing", 6, "", true, {{"ALICE", 1}, {"BOB", 2}},
                  KORDIN_INDEX_RECORD_MISSING},
        TruthCase{"plain, a key unlike its record", 6, "", false,
                  {{"ALICE", 1}, {"BOB", 2}, {"BOB", 3}, {"CAROLE", 4}}, KORDIN_INDEX_KEY_DIFFERS}));

TEST_F(BuildTest, CheckCoversTablesBeyondTheIndexTestsLimit) {
  const int32_t records = index::kMaxTestedRecords + 100;
  DbfBuilder table({{"K", 'C', 3}});
  for (int32_t r = 1; r <= records; ++r) table.record({std::to_string(r % 1000)});
  table.write(file("big.dbf"));
  ASSERT_EQ(KDUSEDBF(file("big.dbf").c_str()), 1);
  const int16_t number = KDCREATENTX(file("big.ntx").c_str(), "K");
  ASSERT_GT(number, 0);
  EXPECT_EQ(KDTESTNTX(number), 0);  // its limit holds
  KordinIndexCheck check{};
  EXPECT_EQ(kordin_check_index(number, &check), -1);
  EXPECT_EQ(check.keys, records);
  KDCLOSEALL();
}

}  // namespace
}  // namespace kordin::testing
