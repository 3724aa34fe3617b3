// The index exports over the peer table: opening, selecting, naming, counting, seeking.
#include <cmath>

#include "base/number_format.h"
#include "engine/seams.h"
#include "tests/index/index_fixture.h"
#include "tests/index/ntx_builder.h"
#include "index/ntx_layout.h"

namespace kordin::testing {
namespace {

// Names relative to the test's folder: KDUSENTX takes at most 63 characters.
class IndexExportsTest : public IndexTest {
 protected:
  // The base runs first, so the folder is in place before the move; the old working directory is
  // kept because it belongs to the whole process, not to one test.
  void SetUp() override {
    IndexTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
  }
  // Goes back before the base cleans up, so that no later test starts inside this test's folder.
  void TearDown() override {
    std::filesystem::current_path(previous_);
    IndexTest::TearDown();
  }
  int16_t use(const std::string& name) { return KDUSENTX(name.c_str()); }

  std::filesystem::path previous_;
};

TEST_F(IndexExportsTest, OpensSelectsAndNamesIndexes) {
  ASSERT_EQ(open_peer_table(), 1);
  const int16_t name = use("custname");
  const int16_t city = use("custcity.ntx");
  ASSERT_GT(name, 0) << ::testing::PrintToString(errors());
  ASSERT_GT(city, 0);
  EXPECT_NE(name, city);
  EXPECT_EQ(KDNTXCURRENT(), city);
  EXPECT_EQ(use("custname"), name);  // the same file again: the same number, selected
  EXPECT_EQ(KDNTXCURRENT(), name);
  // KDSELECTNTX returns the index selected before the call, not the new one, so each expected
  // value is the argument of the selection before it; 0 deselects.
  EXPECT_EQ(KDSELECTNTX(name), name);
  EXPECT_EQ(KDSELECTNTX(city), name);
  EXPECT_EQ(KDSELECTNTX(0), city);
  EXPECT_EQ(KDNTXCURRENT(), 0);
  EXPECT_EQ(KDSELECTNTX(city), 0);
  EXPECT_EQ(KDNTXDESELECT(), -1);
  EXPECT_EQ(KDNTXCURRENT(), 0);

  EXPECT_EQ(text(KDNTXEXPR(city)), "Upper( CITY ) + NAME");
  EXPECT_EQ(text(KDNTXNAME(name)), "CUSTNAME.NTX");
  EXPECT_EQ(text(KDNTXSUBEXPR(name)), " ");
  EXPECT_EQ(KDISSUBNTX(name), 0);
  // The name is read only up to the blank, and the extension may be left out.
  EXPECT_EQ(KDAREANTX("custcity trailing"), city);
  EXPECT_EQ(KDAREANTX("custqty"), 0);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(text(KDNTXEXPR(0)), " ");
  // errors() hands over what was reported since its last call and clears it: the 946 here is gone
  // from the list that holds 904 below.
  EXPECT_EQ(errors(), std::vector<int>{946});

  EXPECT_EQ(KDCLOSENTX(city), -1);
  EXPECT_EQ(KDAREANTX("custcity"), 0);
  // The number is no longer open after the first close, so a second one fails with 904.
  EXPECT_EQ(KDCLOSENTX(city), 0);
  EXPECT_EQ(errors(), std::vector<int>{904});
  EXPECT_EQ(KDCLOSE(), -1);  // closes custname with the table
  EXPECT_EQ(KDAREANTX("custname"), 0);
}

TEST_F(IndexExportsTest, RefusesKeysOfTheWrongTypeOrLength) {
  ASSERT_EQ(open_peer_table(), 1);
  EXPECT_EQ(use("custqty"), 0);  // numeric keys need KDSETNUMNTX
  EXPECT_EQ(errors(), std::vector<int>{1120});
  KDSETNUMNTX(1);
  EXPECT_GT(use("custqty"), 0);
  // The key length in the index header must equal the width of its expression: 25 against 20 is
  // refused with 1100.
  NtxBuilder wide(25, "NAME");  // NAME is 20 characters
  wide.tree({});
  wide.write(file("wide.ntx"));
  EXPECT_EQ(use("wide"), 0);
  EXPECT_EQ(errors(), std::vector<int>{1100});
  NtxBuilder logical(1, "ACTIVE");
  logical.tree({});
  logical.write(file("logical.ntx"));
  EXPECT_EQ(use("logical"), 0);
  EXPECT_EQ(errors(), std::vector<int>{1120});
  NtxBuilder broken(20, "NAME +");
  broken.tree({});
  broken.write(file("broken.ntx"));
  EXPECT_EQ(use("broken"), 0);
  // Only the number of errors is held here, not which one an incomplete expression reports.
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_EQ(KDAREANTX("wide"), 0);
}

// KDSEEK and KDSEEKSOFT against the peer's dumps: found, and the record reached.
class PeerExportSeekTest : public IndexExportsTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(PeerExportSeekTest, ReproducesTheDumpedSeeks) {
  const std::string name = GetParam();
  ASSERT_EQ(open_peer_table(), 1);
  // Needed for custqty, whose numeric keys are otherwise refused with 1120.
  KDSETNUMNTX(1);
  ASSERT_GT(use(name), 0) << ::testing::PrintToString(errors());
  for (const auto& row : read_dump(peer(name + ".seek.txt"))) {
    std::string key = row.at(1);
    if (key.front() == '"') {
      // Only the quotes go; blanks inside them are part of the key sought.
      key = key.substr(1, key.size() - 2);
    } else {  // a number: right-aligned in the key's width, as stored
      key = base::format_number(std::stod(key), 5, 0);
    }
    const bool soft = row.at(0) == "ON";
    const bool found = row.at(2) == "T";
    const int32_t record = std::stoi(row.at(3));
    SCOPED_TRACE(name + " " + row.at(0) + " '" + key + "'");
    const int16_t result = soft ? KDSEEKSOFT(key.c_str()) : KDSEEK(key.c_str());
    EXPECT_EQ(KDFOUND(), found ? -1 : 0);
    EXPECT_EQ(KDEOF() != 0, row.at(4) == "T");
    // A seek succeeds when it ends on a record: a match, or for a soft seek the next greater key,
    // where KDFOUND() stays 0. In the other cases the result is 0 and the record is not compared.
    if (found || (soft && row.at(4) == "F")) {
      EXPECT_EQ(result, -1);
      if (record != 201) {
        EXPECT_EQ(KDRECNO(), record);
      }
    } else {
      EXPECT_EQ(result, 0);
    }
  }
  EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PeerExportSeekTest,
                         ::testing::Values("custname", "custcity", "custborn", "custqty"));

TEST_F(IndexExportsTest, ExactSettingAndSoftSeeksOnDuplicates) {
  DbfBuilder({{"NAME", 'C', 10}})
      .record({"SMYTHE"}).record({"JONES"}).record({"SMITH"}).record({"ADAMS"})
      .record({"SMYTHE"}).record({"X"}).record({"SMITH"})
      .write(file("people.dbf"));
  NtxBuilder builder(10, "NAME");
  // Entries are laid out as given, so they must already be in key order. Two keys a page spread
  // the seven over several pages, which makes the seeks and skips cross page borders.
  builder.tree({{"ADAMS", 4}, {"JONES", 2}, {"SMITH", 3}, {"SMITH", 7}, {"SMYTHE", 1},
                {"SMYTHE", 5}, {"X", 6}}, 2);
  builder.write(file("people.ntx"));
  ASSERT_EQ(KDUSEDBF("people.dbf"), 1);
  ASSERT_GT(use("people"), 0) << ::testing::PrintToString(errors());
  EXPECT_EQ(KDSEEK("SMITH"), -1);
  EXPECT_EQ(KDRECNO(), 3);
  KDEXACTON();
  // With exact on, the five letters no longer match the ten-character key padded with blanks. The
  // seek fails but still stands on record 3; the padded text below matches.
  EXPECT_EQ(KDSEEK("SMITH"), 0);
  EXPECT_EQ(KDFOUND(), 0);
  EXPECT_EQ(KDRECNO(), 3);
  EXPECT_EQ(KDSEEK("SMITH     "), -1);
  KDEXACTOFF();
  // SMO falls between SMITH and SMYTHE and begins no key: the plain seek goes to the end of file,
  // the soft one to SMYTHE, record 1.
  EXPECT_EQ(KDSEEK("SMO"), 0);
  EXPECT_NE(KDEOF(), 0);
  EXPECT_EQ(KDSEEKSOFT("SMO"), -1);
  EXPECT_EQ(KDFOUND(), 0);
  EXPECT_EQ(KDRECNO(), 1);
  EXPECT_EQ(KDSEEK("Z"), 0);
  // Past the end the record number is one more than the seven records.
  EXPECT_EQ(KDRECNO(), 8);
  EXPECT_NE(KDEOF(), 0);
  // Positions in index order: SMYTHE 1 is the fifth key.
  EXPECT_EQ(KDSEEK("SMYTHE"), -1);
  EXPECT_EQ(KDNTXRECNO(), 5);
  EXPECT_EQ(KDRECNO(), 1);
  // Counting walks the index but must leave the table on the record it was on.
  EXPECT_EQ(KDNUMRECSSUB(), 7);
  EXPECT_EQ(KDRECNO(), 1);
  // The traversal exports run on the descriptor.
  EXPECT_EQ(VBNTXTOP(0), 0);
  // From the first of seven keys only six moves are possible, and the count moved is returned, not
  // the 100 asked for.
  EXPECT_EQ(VBNTXSKIP(0, 100), 6);
  const uint8_t* item = static_cast<const uint8_t*>(VBNTXKEY(0));
  ASSERT_NE(item, nullptr);
  // In a key item the record number starts at byte 4 and the key text at byte 8.
  EXPECT_EQ(base::get_u32(item + 4), 6u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(item + 8), 10), "X         ");
  EXPECT_EQ(VBNTXKEY(5), nullptr);
  EXPECT_TRUE(errors().empty());
}

TEST_F(IndexExportsTest, SeeksWithoutTableOrIndexFail) {
  EXPECT_EQ(KDSEEK("A"), 0);
  EXPECT_EQ(errors(), std::vector<int>{1409});
  ASSERT_EQ(open_peer_table(), 1);
  EXPECT_EQ(KDSEEK("A"), 0);
  EXPECT_EQ(KDNTXRECNO(), 0);
  // One 1415 from the seek and one from KDNTXRECNO(): a table is open now, but no index is
  // selected.
  EXPECT_EQ(errors(), (std::vector<int>{1415, 1415}));
  EXPECT_EQ(KDSEEKFAST(const_cast<char*>("A")), 0);  // not read-only
}

TEST_F(IndexExportsTest, KeyTextIsOemOnDiskAndAnsiForCallers) {
  ASSERT_EQ(open_peer_table(), 1);
  KDSETANSI(0);
  // 19 characters and the literal make 20, the key length given; another width would be refused.
  NtxBuilder builder(20, "SUBSTR(NAME,1,19)+\"\x8E\"");  // OEM A-umlaut
  builder.tree({});
  builder.write(file("umlaut.ntx"));
  const int16_t number = use("umlaut");
  ASSERT_GT(number, 0) << ::testing::PrintToString(errors());
  EXPECT_EQ(text(KDNTXEXPR(number)), "SUBSTR(NAME,1,19)+\"\xC4\"");
  KDCLOSE();
  // The expression starts at byte 22 of the header, and the umlaut is its character 19, counted
  // from 0.
  EXPECT_EQ(read_file(file("umlaut.ntx"))[22 + 19], 0x8E);  // the file keeps its OEM text
}

TEST_F(IndexExportsTest, AnIndexShownInABrowseStaysOpen) {
  ASSERT_EQ(open_peer_table(), 1);
  const int16_t number = use("custname");
  // The check answers yes for every index, so the close is refused without an error. It must be
  // taken away again before the second close can succeed.
  engine::set_browse_index_check([](int) { return true; });
  EXPECT_EQ(KDCLOSENTX(number), 0);
  engine::set_browse_index_check(nullptr);
  EXPECT_EQ(KDNTXCURRENT(), number);
  EXPECT_EQ(KDCLOSENTX(number), -1);
  EXPECT_TRUE(errors().empty());
}

TEST_F(IndexExportsTest, DescendInvertsBytes) {
  // Each byte is taken from 256, not complemented: A is 0x41 and gives 0xBF, B is 0x42 and gives
  // 0xBE.
  EXPECT_EQ(text(KDDESCEND("AB")), std::string("\xBF\xBE"));
}

TEST_F(IndexExportsTest, NavigationFollowsTheSelectedIndex) {
  ASSERT_EQ(open_peer_table(), 1);
  ASSERT_GT(use("custborn"), 0) << ::testing::PrintToString(errors());
  const std::vector<uint32_t> expected = dumped_order("custborn");
  std::vector<uint32_t> seen;
  // The limit of 300 ends the loop should a skip never reach the end of file; the comparison then
  // fails instead of the test hanging.
  for (KDTOP(); !KDEOF() && seen.size() < 300; KDSKIP(1)) {
    seen.push_back(static_cast<uint32_t>(KDRECNO()));
  }
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kordin::testing
