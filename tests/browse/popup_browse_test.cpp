// The popup browse driven as a person would: keys and clicks on a headless display, with the
// window record, the row table and the results looked at while it runs and after it ends.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "browse/browse_windows.h"
#include "browse/commands.h"
#include "browse/browse_range.h"
#include "browse/scrolling.h"
#include "tests/browse/browse_fixture.h"
#include "tests/browse/browse_run.h"
#include "engine/error_numbers.h"
#include "engine/retry_prompt.h"
#include "platform/user/system.h"

namespace kordin::testing {
namespace {

using browse::WindowRecord;

// Each test hands run a list of steps that are called in turn while the browse is open. Keys
// pressed in one step are handled before the next step, so an effect is looked at one step later
// than the key that caused it.
class PopupBrowseTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    screen_ = &display::use_headless();
  }
  // The hook goes first, so no step of this test can be called during the base teardown, even when
  // a failed ASSERT ended the test early.
  void TearDown() override {
    display::set_idle_hook(nullptr);
    BrowseTest::TearDown();
  }

  // modal lists the positions of steps that run while a message box is open over the browse.
  int32_t run(std::vector<BrowseStep> steps, int16_t index = 0, int32_t start = 0,
              const char* title = "People", std::vector<size_t> modal = {}) {
    return run_browse(std::move(steps), index, start, title, std::move(modal));
  }

  display::HeadlessDisplay* screen_ = nullptr;
};

TEST_F(PopupBrowseTest, EnterPicksTheRecordUnderTheBar) {
  ASSERT_EQ(KDUSEDBF(people(5).c_str()), 1);
  std::vector<int32_t> first_page;
  // From the first row two Downs reach the third, which holds record 3; Enter returns that number
  // and leaves the work area on it.
  const int32_t result = run({[&](WindowRecord& record) {
                                first_page = shown(record);
                                screen_->press(VK_DOWN);
                                screen_->press(VK_DOWN);
                                screen_->press(VK_RETURN);
                              }});
  EXPECT_EQ(result, 3);
  EXPECT_EQ(first_page, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(KDRECNO(), 3);
  EXPECT_EQ(browse::slot(0).owner, 0);
}

TEST_F(PopupBrowseTest, ResultCommandsLeaveTheTableOnTheCurrentRow) {
  ASSERT_EQ(KDUSEDBF(people(5).c_str()), 1);
  struct Case {
    int command;
    int32_t result;
  };
  // The last case carries a number in its command: 3 added to 1924 comes back as -(100 + 3).
  for (const Case& c : {Case{201, -2}, Case{202, -3}, Case{203, -4}, Case{1924 + 3, -103}}) {
    // Each round opens at the first record, wherever the last one left the table, so one Down
    // gives record 2 every time.
    const int32_t result = run({[&](WindowRecord&) { screen_->press(VK_DOWN); },
                                [&](WindowRecord& record) {
                                  PostMessage(record.window, WM_COMMAND,
                                              static_cast<WPARAM>(c.command), 0);
                                }});
    EXPECT_EQ(result, c.result) << c.command;
    EXPECT_EQ(KDRECNO(), 2) << c.command;
  }
}

TEST_F(PopupBrowseTest, EscapeDoesNothingAndTheSystemCloseGivesMinusOne) {
  ASSERT_EQ(KDUSEDBF(people(5).c_str()), 1);
  bool still_open = false;
  const int32_t result = run({[&](WindowRecord&) { screen_->press(VK_ESCAPE); },
                              [&](WindowRecord&) { still_open = browse::slot(0).owner != 0; }});
  EXPECT_TRUE(still_open);
  EXPECT_EQ(result, -1);
}

TEST_F(PopupBrowseTest, AnEmptyTableAsksWhetherToAddRecords) {
  ASSERT_EQ(KDUSEDBF(people(0).c_str()), 1);
  // Static because the dialog lambda captures nothing, yet must report the message and give the
  // answer chosen by the loop.
  static int asked = 0;
  static int answer = 0;
  engine::set_retry_dialog([](int message) {
    asked = message;
    return answer;
  });
  int32_t result = 0;
  for (int yes : {1, 0}) {
    answer = yes;
    // A yes gives -3, the same result as command 202, and a no gives -1, as a system close does.
    // The return value and result agree.
    EXPECT_EQ(KDBROWSE(0, 1, 0, 0, 1, 1, 0, "Empty", &result), yes ? -3 : -1);
    EXPECT_EQ(result, yes ? -3 : -1);
    EXPECT_EQ(asked, engine::kRetryAddRecords);
  }
  engine::set_retry_dialog(nullptr);
  EXPECT_EQ(browse::slot(0).owner, 0);
}

TEST_F(PopupBrowseTest, RefusalsBeforeAnyWindow) {
  int32_t result = 0;
  KDBROWSE(0, 1, 0, 0, 1, 1, 0, "None", &result);
  EXPECT_EQ(result, -5);
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrNoDatabase}));
  ASSERT_EQ(KDUSEDBF(people(3).c_str()), 1);
  KDBROWSE(0, 0, 0, 0, 1, 1, 0, "Area 0", &result);
  EXPECT_EQ(result, -5);
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrInvalidDbfArea}));
  for (int i = 0; i < browse::kBrowseSlots; ++i) browse::slot(i).owner = GetCurrentTask();
  KDBROWSE(0, 1, 0, 0, 1, 1, 0, "Ninth", &result);
  EXPECT_EQ(result, -5);
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrNoBrowseHandles}));
  // Frees the slots again; otherwise later tests would find none for their browse.
  for (int i = 0; i < browse::kBrowseSlots; ++i) browse::slot(i) = browse::BrowseSlot{};
}

TEST_F(PopupBrowseTest, AnOlderBrowseOfTheTaskClosesOnlyAfterTheNewer) {
  ASSERT_EQ(KDUSEDBF(people(5).c_str()), 1);
  std::vector<std::string> box;
  bool still_open = false;
  const int32_t result = run(
      {[&](WindowRecord&) {
         // A second slot owned by this task is enough to make the browse in slot 0 refuse Enter,
         // and its title is what the box shows.
         browse::slot(1).owner = GetCurrentTask();
         std::strcpy(browse::slot(1).title, "Newer orders");
         screen_->press(VK_RETURN);
       },
       [&](WindowRecord&) {
         // The message box is up over the browse: read it, then answer it.
         box = user::drawn_texts(GetActiveWindow());
         screen_->press(VK_RETURN);
       },
       [&](WindowRecord&) {
         still_open = browse::slot(0).owner != 0;
         browse::slot(1).owner = 0x7777;  // another task's browse does not count
         // With slot 1 owned by another task the same Enter now closes the browse and picks record
         // 1, where the bar stayed.
         screen_->press(VK_RETURN);
       }},
      0, 0, "People", {1});
  browse::slot(0) = browse::BrowseSlot{};
  std::string all;
  for (const std::string& line : box) all += line + "|";
  EXPECT_NE(all.find("Close Sequence Error!"), std::string::npos) << all;
  EXPECT_NE(all.find("Newer orders"), std::string::npos) << all;
  EXPECT_TRUE(still_open);
  EXPECT_EQ(result, 1);
}

TEST_F(PopupBrowseTest, CloseSequenceTextInEveryLanguage) {
  // The literal is split after \xDC because b and e are hex digits and would be read as part of
  // the escape.
  EXPECT_EQ(browse::close_sequence_text(4, "Kunden"),
            "Fehler in der Schlie\xDFreihenfolge!\nSchliessen Sie das Fenster mit der "
            "\xDC" "berschrift...\nKunden");
  EXPECT_EQ(browse::close_sequence_text(6, "K"), "Sluitvolgordefout!\nSluit het venster...\nK");
  // Language 9 gets the English text.
  EXPECT_EQ(browse::close_sequence_text(9, "T"),
            "Close Sequence Error!\nClose window captioned...\nT");
}

TEST_F(PopupBrowseTest, DownOnTheLastFullRowScrollsOneRecordAndKeepsTheBarsRow) {
  ASSERT_EQ(KDUSEDBF(people(100).c_str()), 1);
  int last = 0;
  std::vector<int32_t> before, after;
  int row_after = -1;
  int16_t position = -1;
  run({[&](WindowRecord& record) {
         last = browse::last_full_row(record);
         // The bar starts on row 0, so this many presses put it exactly on the last full row
         // without scrolling.
         for (int i = 0; i < last; ++i) screen_->press(VK_DOWN);
       },
       [&](WindowRecord& record) {
         before = shown(record);
         EXPECT_EQ(browse::current_row(record), last);
         screen_->press(VK_DOWN);
       },
       [&](WindowRecord& record) {
         after = shown(record);
         row_after = browse::current_row(record);
         position = record.vertical_position;
       }});
  ASSERT_GT(last, 5);
  ASSERT_FALSE(before.empty());
  // One more Down moves the records under a bar that stays put: the top record goes from 1 to 2
  // and the scroll position from 0 to 1.
  EXPECT_EQ(after.front(), before.front() + 1);
  EXPECT_EQ(row_after, last);
  EXPECT_EQ(position, 1);
}

TEST_F(PopupBrowseTest, DownDoesNothingOnceTheLastRecordIsShown) {
  ASSERT_EQ(KDUSEDBF(people(100).c_str()), 1);
  std::vector<int32_t> at_end, after;
  run({[&](WindowRecord&) { screen_->press(VK_END); },
       [&](WindowRecord& record) {
         at_end = shown(record);
         // Record 100 is already on screen, so there is nothing to scroll in and the rows must
         // stay as End left them.
         screen_->press(VK_DOWN);
       },
       [&](WindowRecord& record) { after = shown(record); }});
  ASSERT_FALSE(at_end.empty());
  EXPECT_NE(std::find(at_end.begin(), at_end.end(), 100), at_end.end());
  EXPECT_EQ(after, at_end);
}

TEST_F(PopupBrowseTest, HomeAndEndMoveOnlyTheBarWhenEveryRecordFits) {
  ASSERT_EQ(KDUSEDBF(people(5).c_str()), 1);
  std::vector<int> rows;
  std::vector<int32_t> first, later;
  run({[&](WindowRecord& record) {
         first = shown(record);
         // A maximum of 0 means there is nothing to scroll, so End and Home only move the bar, to
         // rows 4 and 0.
         EXPECT_EQ(record.vertical_maximum, 0);
         screen_->press(VK_END);
       },
       [&](WindowRecord& record) {
         rows.push_back(browse::current_row(record));
         screen_->press(VK_HOME);
       },
       [&](WindowRecord& record) {
         rows.push_back(browse::current_row(record));
         later = shown(record);
       }});
  EXPECT_EQ(rows, (std::vector<int>{4, 0}));
  EXPECT_EQ(later, first);
}

TEST_F(PopupBrowseTest, PageDownAndUpMoveByAPage) {
  ASSERT_EQ(KDUSEDBF(people(200).c_str()), 1);
  int32_t first_after_down = 0, first_after_up = 0, last_shown = 0;
  int16_t position = 0;
  run({[&](WindowRecord& record) {
         // A page down puts the last fully visible record on top, so one row is seen on both
         // pages. If that is record 20, the scroll position becomes 19, as it counts from 0.
         last_shown = record.rows[static_cast<size_t>(browse::last_full_row(record))].record;
         screen_->press(VK_NEXT);
       },
       [&](WindowRecord& record) {
         first_after_down = record.rows[0].record;
         position = record.vertical_position;
         screen_->press(VK_PRIOR);
       },
       [&](WindowRecord& record) { first_after_up = record.rows[0].record; }});
  EXPECT_EQ(first_after_down, last_shown);
  EXPECT_EQ(position, last_shown - 1);
  EXPECT_EQ(first_after_up, 1);
}

TEST_F(PopupBrowseTest, AClickAfterTheFocusCameBackOnlyActivates) {
  ASSERT_EQ(KDUSEDBF(people(10).c_str()), 1);
  std::vector<int> rows;
  auto click_row = [&](const WindowRecord& record, int row) {
    // The row tops are client coordinates, while the display takes clicks in screen coordinates.
    // The 2 pixels keep the point inside the row.
    POINT p{40, record.rows[static_cast<size_t>(row)].top + 2};
    ClientToScreen(record.window, &p);
    screen_->click(p.x, p.y);
  };
  run({[&](WindowRecord& record) { click_row(record, 3); },
       [&](WindowRecord& record) {
         rows.push_back(browse::current_row(record));
         // Sent by hand so the browse takes the focus as lost. The click on row 5 then only
         // activates it and leaves the bar on row 3; the next one, on row 6, moves the bar.
         SendMessage(record.window, WM_KILLFOCUS, 0, 0);
         click_row(record, 5);
       },
       [&](WindowRecord& record) {
         rows.push_back(browse::current_row(record));
         click_row(record, 6);
       },
       [&](WindowRecord& record) { rows.push_back(browse::current_row(record)); }});
  EXPECT_EQ(rows, (std::vector<int>{3, 3, 6}));
}

TEST_F(PopupBrowseTest, AStartRecordBeyondTheTableOpensAtTheFirstRecord) {
  ASSERT_EQ(KDUSEDBF(people(5).c_str()), 1);
  std::vector<int32_t> at_start, beyond;
  run({[&](WindowRecord& record) { at_start = shown(record); }}, 0, 3);
  // The table holds 5 records, so 40 lies past the end and the browse starts at record 1, whereas
  // a start of 3 puts record 3 on the top row.
  run({[&](WindowRecord& record) { beyond = shown(record); }}, 0, 40);
  EXPECT_EQ(at_start, (std::vector<int32_t>{3, 4, 5}));
  EXPECT_EQ(beyond, (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace kordin::testing
