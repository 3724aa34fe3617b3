// Which records a browse shows: deleted records and records failing the table's or the
// window's filter never, a scope exactly the keys that share its prefix.
#include <string>
#include <vector>

#include "browse/browse_range.h"
#include "browse/commands.h"
#include "tests/browse/browse_fixture.h"
#include "tests/browse/browse_run.h"
#include "engine/error_numbers.h"
#include "engine/seams.h"

namespace kordin::testing {
namespace {

// Gives each test a small table whose ages tell the records apart, and takes back the filter
// dialog that a test may have replaced.
class BrowseRangeTest : public BrowseTest {
 protected:
  void TearDown() override {
    // The replacement is not tied to one browse, so it would otherwise go on answering in later
    // tests.
    browse::set_filter_dialog(nullptr);
    BrowseTest::TearDown();
  }

  // NAME C6 and AGE N3; record 4 deleted.
  std::string names(const std::vector<std::string>& keys) {
    DbfBuilder builder({{"NAME", 'C', 6}, {"AGE", 'N', 3}});
    int age = 0;
    for (const std::string& key : keys) {
      // Record n gets the age 10 * n, so age 40 marks exactly the fourth record as deleted.
      age += 10;
      builder.record({key, std::to_string(age)}, age == 40);
    }
    const std::string path = file("names.dbf");
    builder.write(path);
    return path;
  }
};

TEST_F(BrowseRangeTest, DeletedRecordsAndRecordsFailingTheTablesFilterAreNotShown) {
  ASSERT_EQ(KDUSEDBF(names({"A", "B", "C", "D", "E", "F"}).c_str()), 1);
  // Hides record 2, whose age is 20; record 4 is missing from the rows because it is deleted.
  ASSERT_NE(KDFILTER("AGE <> 20"), 0);
  std::vector<int32_t> rows, after_reset;
  run_browse({[&](browse::WindowRecord& record) {
    rows = shown(record);
    KDFILTERRESET();  // the host takes the table's filter away while the browse is open
    // Builds the rows again from the record now on top, which is record 1. Record 2 comes back and
    // the deleted record 4 does not.
    browse::fill_from(record, record.rows[0].record);
    after_reset = shown(record);
  }});
  EXPECT_EQ(rows, (std::vector<int32_t>{1, 3, 5, 6}));
  EXPECT_EQ(after_reset, (std::vector<int32_t>{1, 2, 3, 5, 6}));
}

TEST_F(BrowseRangeTest, AScopeOfThreeShowsExactlyTheKeysBeginningWithIt) {
  // In key order the records are 3, 6, 4, 2, 5, 7, 1. AAA and ABB stand before the scope and ABD1
  // behind it, so both borders have a close neighbour that must stay out.
  ASSERT_EQ(KDUSEDBF(names({"ABD1", "ABC2", "AAA", "ABC1", "ABC3", "ABB", "ABC4"}).c_str()), 1);
  ASSERT_NE(KDCREATENTX(file("names.ntx").c_str(), "NAME"), 0);
  ASSERT_NE(KDTABLEDECLARE(0, nullptr, nullptr, 3, 0, 1), 0);
  KDTABLEFIELD(1, "Name", "NAME", 0);
  std::vector<int32_t> rows;
  int32_t count = 0, top = 0, bottom = 0;
  // ABC1 (record 4) is deleted: the scope starts at the first key beginning "ABC" shown.
  ASSERT_NE(KDSEEK("ABC"), 0);
  const int32_t start = KDRECNO();
  // The seek stops at the first key beginning with "ABC" although its record is deleted; the
  // browse is then started from that record.
  ASSERT_EQ(start, 4);
  run_browse({[&](browse::WindowRecord& record) {
               rows = shown(record);
               count = record.record_count;
               top = record.top_record;
               bottom = record.bottom_record;
             }},
             1, start);
  // The rows leave out the deleted record 4, but it still serves as the scope's top and is
  // included in the count, which is therefore one more than the rows.
  EXPECT_EQ(rows, (std::vector<int32_t>{2, 5, 7}));
  EXPECT_EQ(top, 4);
  EXPECT_EQ(bottom, 7);
  EXPECT_EQ(count, 4);  // index positions 4 to 7
}

TEST_F(BrowseRangeTest, TheWindowFilterHidesFailingRecordsAndOneNobodyPassesIsRemoved) {
  ASSERT_EQ(KDUSEDBF(names({"A", "B", "C", "D", "E", "F"}).c_str()), 1);
  // Static, so that the lambda below can use them without capturing anything.
  static std::vector<std::string> answers;
  static int asked = 0;
  browse::set_filter_dialog([](HWND, std::string& text) {
    // Running out of answers acts like a cancelled dialog, so a browse that keeps asking cannot
    // loop here for ever.
    if (asked >= static_cast<int>(answers.size())) return false;
    text = answers[static_cast<size_t>(asked++)];
    return true;
  });
  answers = {"AGE > 20"};
  asked = 0;
  std::vector<int32_t> filtered, after_none, after_removal;
  run_browse({[&](browse::WindowRecord& record) {
                // The command is only queued here and handled after this step has returned, so its
                // effect is looked at in the next step.
                PostMessage(record.window, WM_COMMAND, browse::kCommandFilter, 0);
              },
              [&](browse::WindowRecord& record) {
                filtered = shown(record);
                answers = {"NAME", "AGE > 1000"};  // not logical, asked again; nobody passes
                asked = 0;
                PostMessage(record.window, WM_COMMAND, browse::kCommandFilter, 0);
              },
              [&](browse::WindowRecord& record) {
                after_none = shown(record);
                EXPECT_TRUE(record.filter_text.empty());
              }});
  // Ages 30, 50 and 60 pass; record 4 would pass with 40 but is deleted.
  EXPECT_EQ(filtered, (std::vector<int32_t>{3, 5, 6}));
  EXPECT_EQ(after_none, (std::vector<int32_t>{1, 2, 3, 5, 6}));
  // Both answers were used up: "NAME" was refused as not logical and the dialog asked again, then
  // the second filter matched nobody.
  EXPECT_EQ(asked, 2);
  const std::vector<int> seen = errors();
  EXPECT_NE(std::find(seen.begin(), seen.end(), engine::kErrMustBeLogical), seen.end());
  EXPECT_EQ(seen.back(), engine::kErrNoRecordsPassFilter);
}

TEST_F(BrowseRangeTest, TheFilterDialogSetsAndRemovesTheWindowFilter) {
  ASSERT_EQ(KDUSEDBF(names({"A", "B", "C", "D", "E", "F"}).c_str()), 1);
  // No replacement dialog is set in this test, so the command opens the real one, and the keys
  // have to go through the headless screen.
  display::HeadlessDisplay& screen = display::use_headless();
  std::vector<int32_t> filtered, removed;
  std::string caption;
  run_browse({[&](browse::WindowRecord& record) {
                PostMessage(record.window, WM_COMMAND, browse::kCommandFilter, 0);
              },
              [&](browse::WindowRecord&) {
                char text[64] = {};
                // While the dialog is open it is the active window, so its caption can be read
                // without knowing its handle.
                GetWindowText(GetActiveWindow(), text, sizeof text);
                caption = text;
                screen.type("AGE < 35");
                // The dialog opens over the browse's text; moved aside, the snapshot shows both.
                RECT box;
                GetWindowRect(GetActiveWindow(), &box);
                MoveWindow(GetActiveWindow(), 560, 400, box.right - box.left, box.bottom - box.top,
                           TRUE);
                display::save_png(std::string(KORDIN_TEST_BINARY_DIR) + "/filter_dialog.png");
                screen.press(VK_RETURN);  // Set Filter
              },
              [&](browse::WindowRecord& record) {
                filtered = shown(record);
                PostMessage(record.window, WM_COMMAND, browse::kCommandFilter, 0);
              },
              [&](browse::WindowRecord&) { screen.press(VK_ESCAPE); },  // Remove Filter
              [&](browse::WindowRecord& record) { removed = shown(record); }},
             0, 0, "People", {1, 3});
  EXPECT_EQ(caption, "Filter");
  // "AGE < 35" keeps the ages 10, 20 and 30, that is records 1 to 3.
  EXPECT_EQ(filtered, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(removed, (std::vector<int32_t>{1, 2, 3, 5, 6}));
}

// While a browse shows the table, closing its index, deselecting it and closing the table must
// each answer 0 and change nothing.
TEST_F(BrowseRangeTest, TablesAndIndexesShownByABrowseStayOpen) {
  ASSERT_EQ(KDUSEDBF(names({"A", "B", "C"}).c_str()), 1);
  ASSERT_NE(KDCREATENTX(file("names.ntx").c_str(), "NAME"), 0);
  std::vector<int16_t> results;
  bool close_all_refused = false;
  run_browse({[&](browse::WindowRecord&) {
               results.push_back(KDCLOSENTX(1));
               results.push_back(KDNTXDESELECT());
               results.push_back(KDCLOSE());
               // Asks the hook directly, so the test does not have to attempt closing everything
               // while the browse runs.
               close_all_refused = engine::close_hooks().task_has_browse();
             }},
             1);
  EXPECT_EQ(results, (std::vector<int16_t>{0, 0, 0}));
  EXPECT_TRUE(close_all_refused);
  // The refused calls left the index selected, and after the browse has ended the same closing
  // calls succeed, index first and then table.
  EXPECT_EQ(KDNTXCURRENT(), 1);
  EXPECT_NE(KDCLOSENTX(1), 0);
  EXPECT_NE(KDCLOSE(), 0);
}

}  // namespace
}  // namespace kordin::testing
