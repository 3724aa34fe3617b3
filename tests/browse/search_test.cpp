// Finding records in a popup browse: the Search dialog and Find Next over the shown text, and
// the quick search that seeks in the window's index as the user types.
#include <string>
#include <vector>

#include "browse/browse_range.h"
#include "browse/search.h"
#include "tests/browse/browse_fixture.h"
#include "tests/browse/browse_run.h"
#include "engine/error_numbers.h"
#include "kordin.h"

namespace kordin::testing {
namespace {

using browse::WindowRecord;

// Checks the ways a browse finds a record: a quick search that seeks in the index as characters
// are typed, the Search dialog, and Find Next. Steps mostly queue keys or post commands and
// return, and the following step reads the outcome from the caption and from the record under the
// bar. Command 212 opens the dialog and 211 runs Find Next. Errors gather in a list that is
// emptied by reading it, so a check covers only what happened since the one before.
class SearchTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    screen_ = &display::use_headless();
  }
  void TearDown() override {
    // The hook is set for the whole display and not for this object, so it is removed before the
    // base class takes down the rest.
    display::set_idle_hook(nullptr);
    BrowseTest::TearDown();
  }

  // CODE C6 holding `codes` in record order, indexed on CODE (the index selected).
  void codes(const std::vector<std::string>& values) {
    DbfBuilder builder({{"CODE", 'C', 6}, {"NOTE", 'C', 8}});
    int n = 0;
    // Notes are numbered like the records, so a note's text tells which record it is in: note30 is
    // in record 30.
    for (const std::string& value : values) builder.record({value, "note" + std::to_string(++n)});
    const std::string path = file("codes.dbf");
    builder.write(path);
    ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
    ASSERT_GE(KDCREATENTX(file("codes.ntx").c_str(), "CODE"), 0);
  }

  // Forty codes: fillers A..., then SMALL, SMITH, SMITHY and fillers Z...
  std::vector<std::string> forty() {
    std::vector<std::string> values;
    for (int i = 0; i < 34; ++i) values.push_back("A" + std::to_string(10 + i));
    // SMITHY is record 35 and SMITH record 37, so a scan in record order for SMI would stop at 35,
    // while a seek in the index stops at 37.
    for (const char* name : {"SMITHY", "SMALL", "SMITH"}) values.push_back(name);
    for (int i = 0; i < 3; ++i) values.push_back("Z" + std::to_string(10 + i));
    return values;
  }

  static std::string caption(const WindowRecord& record) {
    char text[128] = {};
    GetWindowText(record.window, text, sizeof text);
    return text;
  }
  // Gives the record number under the bar rather than the row, so results stay comparable when the
  // window scrolls and the same row holds another record.
  static int32_t bar(const WindowRecord& record) {
    return record.rows[static_cast<size_t>(browse::current_row(record))].record;
  }

  display::HeadlessDisplay* screen_ = nullptr;
};

TEST_F(SearchTest, TypingFindsTheFirstKeyWithThePrefixAndShowsItInTheCaption) {
  codes(forty());
  std::string after_three, after_backspace;
  int32_t found = 0, still = 0;
  run_browse({[&](WindowRecord&) { screen_->type("smi"); },
              [&](WindowRecord& record) {
                after_three = caption(record);
                found = bar(record);
                // Backspace shortens the text without a new seek: SM would first match SMALL in
                // record 36, yet the bar stays on 37.
                screen_->press(VK_BACK);
              },
              [&](WindowRecord& record) {
                after_backspace = caption(record);
                still = bar(record);
                // Moving the bar ends the quick search, and the caption loses the typed text.
                screen_->press(VK_DOWN);
              },
              [&](WindowRecord& record) { EXPECT_EQ(caption(record), "People"); }},
             1);
  EXPECT_EQ(after_three, "People   Quick SMI");
  EXPECT_EQ(found, 37);  // SMITH: SMALL comes before it, SMITHY after
  EXPECT_EQ(after_backspace, "People   Quick SM");
  EXPECT_EQ(still, 37);
}

TEST_F(SearchTest, AKeyBeyondTheLastOnlyBeepsAndLeavesTheBar) {
  codes(forty());
  std::string shown;
  int32_t at = 0;
  // The first z finds Z10 in record 38. No key starts with ZZ, so the second z is not added to the
  // text and the bar stays.
  run_browse({[&](WindowRecord&) { screen_->type("zz"); },
              [&](WindowRecord& record) {
                shown = caption(record);
                at = bar(record);
              }},
             1);
  EXPECT_EQ(shown, "People   Quick Z");
  EXPECT_EQ(at, 38);  // Z10
}

TEST_F(SearchTest, QuickSearchModeFourKeepsTheFirstThreeKeyCharacters) {
  codes({"AB12", "AB17", "AB25", "AC70", "AC75"});
  ASSERT_NE(KDTABLEDECLARE(0, nullptr, nullptr, 0, 4, 1), 0);
  KDTABLEFIELD(1, "Code", "CODE", 0);
  int32_t found = 0;
  std::string prefix, shown;
  // The 7 is joined to the first three characters of the key, AB1, making AB17, which is record 2.
  // Alone it could match nothing, since every key starts with A. The caption shows just the typed
  // part.
  run_browse({[&](WindowRecord&) { screen_->type("7"); },
              [&](WindowRecord& record) {
                found = bar(record);
                prefix = record.quick_search_prefix;
                shown = caption(record);
              }},
             1);
  EXPECT_EQ(prefix, "AB1");
  EXPECT_EQ(found, 2);
  EXPECT_EQ(shown, "People   Quick 7");
}

TEST_F(SearchTest, TheSearchDialogFindsTextIgnoringCaseAndFindNextGoesOn) {
  codes(forty());
  int32_t first = 0, next = 0;
  run_browse({[&](WindowRecord& record) {
                // Posted rather than sent, so this step ends before the dialog starts its own
                // message loop and the next step can type into it.
                PostMessage(record.window, WM_COMMAND, 212, 0);
              },
              [&](WindowRecord&) {
                screen_->type("NOTE3");
                screen_->press(VK_RETURN);
              },
              [&](WindowRecord& record) {
                first = bar(record);
                // The search resumes after record 3. Notes 4 to 29 do not contain the text, so
                // record 30 is the next match.
                screen_->press(VK_F3);
              },
              [&](WindowRecord& record) { next = bar(record); }},
             0, 0, "People", {1});
  EXPECT_EQ(first, 3);
  EXPECT_EQ(next, 30);  // note30
  EXPECT_EQ(errors(), std::vector<int>{});
}

TEST_F(SearchTest, ASecondSearchDialogWhileOneIsUpIsRefusedWith420) {
  codes(forty());
  int32_t found = 0;
  run_browse({[&](WindowRecord& record) { PostMessage(record.window, WM_COMMAND, 212, 0); },
              [&](WindowRecord& record) {
                // Sent, so the refusal is already recorded when the next line reads it, and that
                // read empties the list for the last check.
                SendMessage(record.window, WM_COMMAND, 212, 0);  // the first is still up
                EXPECT_EQ(errors(), std::vector<int>{engine::kErrDialogInUse});
                screen_->type("NOTE3");
                screen_->press(VK_RETURN);
              },
              [&](WindowRecord& record) { found = bar(record); }},
             0, 0, "People", {1});
  EXPECT_EQ(found, 3);  // the first dialog went on as if nothing had happened
  EXPECT_EQ(errors(), std::vector<int>{});
}

TEST_F(SearchTest, FindNextOnTheLastRecordReportsNotFoundAndKeepsTheBar) {
  codes(forty());
  int32_t before = 0, after = 0;
  run_browse({[&](WindowRecord&) { screen_->press(VK_END); },
              [&](WindowRecord& record) {
                // F3 waits for a first search to enable Find Next; the command itself does not.
                std::snprintf(record.search_text, sizeof record.search_text, "note");
                // Every record contains note, so failing to find it shows that the search starts
                // after the bar and does not wrap round to record 1.
                before = bar(record);
                PostMessage(record.window, WM_COMMAND, 211, 0);
              },
              [&](WindowRecord& record) { after = bar(record); }});
  EXPECT_EQ(before, 40);
  EXPECT_EQ(after, 40);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrSearchNotFound});
}

TEST_F(SearchTest, EscapeStopsALongSearchAsNotFound) {
  codes(forty());
  int32_t before = 0, after = 0;
  run_browse({[&](WindowRecord& record) {
                // note40 is in the last record, so an uninterrupted search would succeed and move
                // the bar; staying put shows that the key stopped it.
                std::snprintf(record.search_text, sizeof record.search_text, "note40");
                before = bar(record);
                screen_->key_up(VK_ESCAPE);  // released while the search runs
                // Sent, so the whole search runs inside this step, between the two readings of the
                // bar.
                SendMessage(record.window, WM_COMMAND, 211, 0);
                after = bar(record);
              }});
  EXPECT_EQ(after, before);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrSearchNotFound});
}

}  // namespace
}  // namespace kordin::testing
