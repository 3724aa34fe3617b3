// Scroll positions and records: the estimate that maps a record to a position without
// counting, thumb drags, horizontal scrolling, resizing and the placement a window leaves.
#include <string>
#include <vector>

#include "browse/browse_range.h"
#include "browse/scrolling.h"
#include "tests/browse/browse_fixture.h"
#include "tests/browse/browse_run.h"
#include "platform/user/system.h"

namespace kordin::testing {
namespace {

// Checks how a browse window maps scroll positions to records and what a browse leaves behind when
// it closes. A test builds a table, then hands run_browse a list of steps that run while the
// window is up. The steps scroll, resize or repaint the window through its record and copy what
// they see into locals, most of which are checked once the browse has ended. Keys pressed in a
// step are handled after it returns, so their effect is read in the next step, while direct scroll
// calls show at once.
class ScrollingTest : public BrowseTest {};

TEST_F(ScrollingTest, ALargeTableInRecordOrderMapsPositionsInProportion) {
  ASSERT_EQ(KDUSEDBF(people(20000).c_str()), 1);
  int16_t maximum = 0, estimate = 0;
  int32_t at_2500 = 0, first = 0;
  run_browse({[&](browse::WindowRecord& record) {
    maximum = record.vertical_maximum;
    // 20000 records over a limit of 5000 give 4 records for each position, so record 10000 stands
    // at 2500, and 2500 leads back to record 10000 both in the drag and in the plain lookup.
    estimate = browse::position_estimate(record, 10000);
    browse::vertical_scroll(record, browse::kThumbPosition, 2500);
    first = record.rows[0].record;
    at_2500 = browse::record_at_position(record, 2500);
  }});
  EXPECT_EQ(maximum, 5000);        // the scroll range limit
  EXPECT_EQ(estimate, 10000 / 4);  // record / (count / limit)
  EXPECT_EQ(first, 10000);
  EXPECT_EQ(at_2500, 10000);
}

TEST_F(ScrollingTest, ALargeIndexedTableInterpolatesOnTheFirstKeyCharacters) {
  // Keys "AA".."ZZ" repeated: the key's first characters tell where a record stands.
  DbfBuilder builder({{"CODE", 'C', 4}});
  // Every key occurs 12 times among 8112 records, which is more than the range limit of 5000, so a
  // position cannot simply be a record count. For i = 338, 338 / 26 is 13 and 338 % 26 is 0,
  // giving NAXX.
  for (int i = 0; i < 26 * 26 * 12; ++i) {
    const int n = i % (26 * 26);
    builder.record({std::string{static_cast<char>('A' + n / 26), static_cast<char>('A' + n % 26),
                                'X', 'X'}});
  }
  builder.write(file("codes.dbf"));
  ASSERT_EQ(KDUSEDBF(file("codes.dbf").c_str()), 1);
  ASSERT_NE(KDCREATENTX(file("codes.ntx").c_str(), "CODE"), 0);
  std::string key_at_middle;
  int16_t maximum = 0;
  run_browse({[&](browse::WindowRecord& record) {
               maximum = record.vertical_maximum;
               browse::vertical_scroll(record, browse::kThumbPosition, 2500);
               // Record numbers start at 1, so one is taken off before the builder's arithmetic is
               // repeated; record 339 gives 338 and with it NA.
               const int n = (record.rows[0].record - 1) % (26 * 26);
               key_at_middle = {static_cast<char>('A' + n / 26), static_cast<char>('A' + n % 26)};
             }},
             1);
  EXPECT_EQ(maximum, 5000);
  ASSERT_EQ(key_at_middle.size(), 2u);
  // A range of letters is accepted because interpolation lands near the middle, not on an exact
  // record.
  EXPECT_GE(key_at_middle[0], 'L');  // half way through the alphabet
  EXPECT_LE(key_at_middle[0], 'N');
}

TEST_F(ScrollingTest, ThumbPositionsInASmallRangeCountRecords) {
  ASSERT_EQ(KDUSEDBF(people(300).c_str()), 1);
  std::vector<int32_t> firsts;
  int16_t position = 0;
  run_browse({[&](browse::WindowRecord& record) {
    // With 300 records a position is a record number, so 40 puts record 40 on the top row.
    browse::vertical_scroll(record, browse::kThumbPosition, 40);
    firsts.push_back(record.rows[0].record);
    // The far end brings record 300 to the last row, not to the top one, so the top record and the
    // position are only known to lie above 250.
    browse::vertical_scroll(record, browse::kThumbPosition, record.vertical_maximum);
    firsts.push_back(record.rows[0].record);
    position = record.vertical_position;
    EXPECT_EQ(shown(record).back(), 300);
    browse::vertical_scroll(record, browse::kThumbPosition, 0);
    firsts.push_back(record.rows[0].record);
    browse::vertical_scroll(record, browse::kLineDown, 0);
    firsts.push_back(record.rows[0].record);
    browse::vertical_scroll(record, browse::kLineUp, 0);
    firsts.push_back(record.rows[0].record);
  }});
  // Stops here if a step was skipped, since the indexing below would read past the end.
  ASSERT_EQ(firsts.size(), 5u);
  EXPECT_EQ(firsts[0], 40);
  EXPECT_GT(firsts[1], 250);
  EXPECT_GT(position, 250);
  EXPECT_EQ(firsts[2], 1);
  EXPECT_EQ(firsts[3], 2);
  EXPECT_EQ(firsts[4], 1);
}

TEST_F(ScrollingTest, RightAndLeftScrollTheColumnsByCharacters) {
  DbfBuilder builder({{"A", 'C', 90}, {"B", 'C', 90}});
  builder.record({"left", "right"});
  builder.write(file("wide.dbf"));
  ASSERT_EQ(KDUSEDBF(file("wide.dbf").c_str()), 1);
  std::vector<int16_t> positions;
  display::HeadlessDisplay& screen = display::use_headless();
  run_browse({[&](browse::WindowRecord& record) {
                // Two columns of 90 characters need more room than the window has. A maximum of 0
                // would leave the right key nothing to scroll.
                EXPECT_GT(record.horizontal_maximum, 0);
                screen.press(VK_RIGHT);
                screen.press(VK_RIGHT);
              },
              [&](browse::WindowRecord& record) {
                positions.push_back(record.horizontal_position);
                screen.press(VK_LEFT);
              },
              [&](browse::WindowRecord& record) {
                positions.push_back(record.horizontal_position);
                browse::horizontal_scroll(record, browse::kThumbPosition, 10000);
                // This entry is a flag, not a position: 1 says the drag to 10000 was held at the
                // maximum.
                positions.push_back(record.horizontal_position == record.horizontal_maximum);
              }});
  EXPECT_EQ(positions, (std::vector<int16_t>{2, 1, 1}));
}

TEST_F(ScrollingTest, ADestroyedBrowseEndsItsLoopWithMinusOne) {
  ASSERT_EQ(KDUSEDBF(people(5).c_str()), 1);
  const int32_t result = run_browse({[&](browse::WindowRecord& record) {
    DestroyWindow(record.window);
  }});
  EXPECT_EQ(result, -1);
  // The slot is free again even though the window was destroyed from inside the loop.
  EXPECT_EQ(browse::slot(0).owner, 0);
}

TEST_F(ScrollingTest, ThePositionSetInCharactersMakesATopLevelWindowThere) {
  ASSERT_EQ(KDUSEDBF(people(50).c_str()), 1);
  ASSERT_NE(KDBROWSEPOS(4, 3, 50, 12), 0);
  // Copied before the browse opens, because a browse can write a new placement back, as the
  // resizing test below relies on.
  const engine::WindowPlacement asked = area().browse_placement;
  RECT frame{};
  int rows = 0;
  run_browse({[&](browse::WindowRecord& record) {
    GetWindowRect(record.window, &frame);
    rows = record.rows_per_page;
    // For a popup GetParent returns the owner, so 0 rules out an owner as well as a parent.
    EXPECT_EQ(GetParent(record.window), 0);
  }});
  EXPECT_EQ(frame.left, asked.left);
  EXPECT_EQ(frame.top, asked.top);
  EXPECT_EQ(frame.right - frame.left, asked.width);
  EXPECT_EQ(frame.bottom - frame.top, asked.height);
  EXPECT_GT(rows, 5);
  EXPECT_LT(rows, 14);
}

TEST_F(ScrollingTest, AWindowMadeLargerShowsMoreRowsAndKeepsItsSizeForTheNextBrowse) {
  ASSERT_EQ(KDUSEDBF(people(80).c_str()), 1);
  ASSERT_NE(KDBROWSEPOS(4, 3, 50, 8), 0);
  size_t before = 0, after = 0;
  run_browse({[&](browse::WindowRecord& record) {
    before = shown(record).size();
    RECT frame;
    GetWindowRect(record.window, &frame);
    // MoveWindow sends the size messages before it returns, so the rows can be counted again in
    // the same step.
    MoveWindow(record.window, frame.left, frame.top, frame.right - frame.left, 500, TRUE);
    after = shown(record).size();
    EXPECT_GE(record.row_capacity(), record.rows_per_page);
  }});
  EXPECT_GT(after, before + 10);
  EXPECT_EQ(area().browse_placement.height, 500);
}

TEST_F(ScrollingTest, ANewDeclarationWhileABrowseIsOpenChangesNothingUnderIt) {
  ASSERT_EQ(KDUSEDBF(people(5).c_str()), 1);
  ASSERT_NE(KDTABLEDECLARE(0, nullptr, nullptr, 0, 0, 2), 0);
  KDTABLEFIELD(1, "Name", "NAME", 0);
  KDTABLEFIELD(2, "Age", "AGE", 0);
  std::vector<std::string> runs;
  run_browse({[&](browse::WindowRecord& record) {
    KDTABLERESET();  // frees the declared columns
    // The window must paint from columns of its own, since the declared ones are gone by now.
    // UpdateWindow paints before it returns, so the log is read after the new drawing.
    InvalidateRect(record.window, nullptr, TRUE);
    browse::clear_painted(record);
    UpdateWindow(record.window);
    runs = user::draw_log(record.window)->texts();
  }});
  EXPECT_NE(std::find(runs.begin(), runs.end(), "Age"), runs.end());
}

TEST_F(ScrollingTest, TheMarkedColumnsHeadingGetsAStar) {
  ASSERT_EQ(KDUSEDBF(people(5).c_str()), 1);
  ASSERT_NE(KDTABLEDECLARE(0, nullptr, nullptr, 0, 0, 2), 0);
  KDTABLEFIELD(1, "Name", "NAME", 0);
  KDTABLEFIELD(2, "Age", "AGE", 0);
  KDBROWSESETUP(1, 1, 2, 1, nullptr, 0, 0, 0, 0, 0, 5000);
  // The star goes into the stored definition and outlasts the first browse, so a second run must
  // not make it **Age. KDTABLEFIELD counts columns from 1 and the definition from 0, hence Age at
  // index 1.
  run_browse({});
  run_browse({});  // once only
  EXPECT_STREQ(definition().columns[1].heading, "*Age");
  EXPECT_STREQ(definition().columns[0].heading, "Name");
}

}  // namespace
}  // namespace kordin::testing
