// Joined windows: the boundaries a joined window gets from its parent's key value, and a
// joined window opened by itself over a browse, following the parent's bar.
#include <string>
#include <vector>

#include "browse/browse_range.h"
#include "browse/browse_windows.h"
#include "browse/joined_window.h"
#include "tests/browse/browse_fixture.h"
#include "tests/browse/browse_run.h"
#include "engine/error_numbers.h"
#include "kordin.h"

namespace kordin::testing {
namespace {

using browse::WindowRecord;

// Checks the two boundary expressions that tie a joined window to its parent's key, then runs a
// parent browse with a joined window over it. The key value under the parent's bar is built into
// both expressions: records for which top is true lie before the group, those for which bottom is
// true lie after it, and what remains is shown. Steps act on the parent and find the joined window
// through its child_join_window, which becomes 0 once that window is closed.
TEST(JoinBounds, TheKeyValueIsQuotedSoThatItsOwnQuotesSurvive) {
  const browse::JoinBounds plain = browse::join_bounds("CUST", "000123", 6);
  EXPECT_EQ(plain.top, "left(CUST,6)<'000123'");
  EXPECT_EQ(plain.bottom, "left(CUST,6)>'000123'");
  // The value contains an apostrophe, so double quotes enclose it; with single quotes the literal
  // would end after the O.
  const browse::JoinBounds apostrophe = browse::join_bounds("UPPER(NAME)", "O'NEIL", 6);
  EXPECT_EQ(apostrophe.top, "left(UPPER(NAME),6)<\"O'NEIL\"");
  EXPECT_EQ(apostrophe.bottom, "left(UPPER(NAME),6)>\"O'NEIL\"");
}

class JoinedWindowTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    display::use_headless();
    DbfBuilder parent({{"CUST", 'C', 6}});
    for (const char* cust : {"000123", "000456", "000789"}) parent.record({cust});
    parent.write(file("cust.dbf"));
    DbfBuilder child({{"CUST", 'C', 6}, {"ITEM", 'C', 8}});
    // Customer 000123 has orders 2, 4 and 5, and 000456 has 1 and 3. The parent's third customer,
    // 000789, has none, which gives the case without a match.
    for (const char* cust : {"000456", "000123", "000456", "000123", "000123"}) child.record({cust, "item"});
    child.write(file("orders.dbf"));
    ASSERT_EQ(KDUSEDBF(file("cust.dbf").c_str()), 1);
    ASSERT_EQ(KDUSEDBF(file("orders.dbf").c_str()), 2);
    // The orders table was opened last and is current, so the index belongs to area 2. It keeps
    // equal CUST values together, and the parent's area is then selected again for the browse.
    ASSERT_GE(KDCREATENTX(file("orders.ntx").c_str(), "CUST"), 0);
    KDSELECTDBF(1);
  }
  void TearDown() override {
    display::set_idle_hook(nullptr);
    BrowseTest::TearDown();
  }
  // Looks the window up anew at each call and gives null when the parent has no joined window, so
  // steps should not keep the pointer.
  static WindowRecord* child(const WindowRecord& parent) { return browse::find_record(parent.child_join_window); }
};

TEST_F(JoinedWindowTest, TheJoinedWindowOpensByItselfAndFollowsTheParentsBar) {
  ASSERT_EQ(KDJOIN(2, 1, "CUST", 0, "Orders"), 0);
  std::string top, bottom;
  std::vector<int32_t> first, second, third;
  bool closed = false;
  run_browse({[&](WindowRecord& parent) {
                ASSERT_NE(child(parent), nullptr);
                top = child(parent)->join_top_text;
                bottom = child(parent)->join_bottom_text;
                first = shown(*child(parent));
                SendMessage(parent.window, WM_KEYDOWN, VK_DOWN, 0);
              },
              [&](WindowRecord& parent) {
                second = shown(*child(parent));
                EXPECT_EQ(child(parent)->vertical_position, 0);
                SendMessage(parent.window, WM_KEYDOWN, VK_DOWN, 0);
              },
              [&](WindowRecord& parent) {
                // The parent is now on 000789. No order matches, so an error is raised and the
                // joined window keeps the rows of 000456.
                third = shown(*child(parent));
                // A parent cannot be closed while its joined window is open. This attempt raises
                // the second expected error and leaves the browse running, so the next step closes
                // the joined window first.
                SendMessage(parent.window, WM_SYSCOMMAND, SC_CLOSE, 0);
              },
              [&](WindowRecord& parent) {
                SendMessage(parent.child_join_window, WM_SYSCOMMAND, SC_CLOSE, 0);
              },
              [&](WindowRecord& parent) { closed = parent.child_join_window == 0 && parent.joined == 0; }});
  EXPECT_EQ(top, "left(CUST,6)<'000123'");
  EXPECT_EQ(bottom, "left(CUST,6)>'000123'");
  EXPECT_EQ(first, (std::vector<int32_t>{2, 4, 5}));
  EXPECT_EQ(second, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(third, second);
  EXPECT_TRUE(closed);
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrNoJoinMatch, engine::kErrCloseJoinLinks}));
}

// Beside an open joined window the parent refuses a pick by Enter or double click with 302;
// in the joined window itself both do nothing.
TEST_F(JoinedWindowTest, APickBesideAnOpenJoinedWindowIsRefused) {
  ASSERT_EQ(KDJOIN(2, 1, "CUST", 0, "Orders"), 0);
  std::vector<int> parent_refusals, child_answers;
  bool both_open = false;
  const int32_t result = run_browse(
      {[&](WindowRecord& parent) {
         ASSERT_NE(child(parent), nullptr);
         SendMessage(parent.window, WM_CHAR, 13, 0);
         SendMessage(parent.window, WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, parent.rows[0].top + 2));
         parent_refusals = errors();
         SendMessage(parent.child_join_window, WM_CHAR, 13, 0);
         SendMessage(parent.child_join_window, WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, child(parent)->rows[0].top + 2));
         child_answers = errors();
       },
       [&](WindowRecord& parent) {
         both_open = IsWindow(parent.window) && child(parent) != nullptr;
         SendMessage(parent.child_join_window, WM_SYSCOMMAND, SC_CLOSE, 0);
       }});
  EXPECT_EQ(parent_refusals, (std::vector<int>{engine::kErrCloseJoinLinks, engine::kErrCloseJoinLinks}));
  EXPECT_EQ(child_answers, std::vector<int>{});
  EXPECT_TRUE(both_open) << "neither pick closed a window";
  EXPECT_EQ(result, -1) << "closed from the system menu, nothing picked";
}

// The parent of an open joined window still searches as the user types, and the joined
// window follows the record found.
TEST_F(JoinedWindowTest, TheParentOfAJoinedWindowQuickSearchesAndTheJoinedWindowFollows) {
  const int16_t by_cust = KDCREATENTX(file("cust.ntx").c_str(), "CUST");
  ASSERT_GT(by_cust, 0);
  ASSERT_EQ(KDJOIN(2, 1, "CUST", 0, "Orders"), 0);
  std::vector<int32_t> before, after;
  int32_t found = 0;
  std::string caption(64, '\0');
  run_browse({[&](WindowRecord& parent) {
                ASSERT_NE(child(parent), nullptr);
                before = shown(*child(parent));
                for (const char c : std::string("0004")) SendMessage(parent.window, WM_CHAR, static_cast<WPARAM>(c), 0);
              },
              [&](WindowRecord& parent) {
                found = parent.rows[static_cast<size_t>(browse::current_row(parent))].record;
                caption.resize(static_cast<size_t>(GetWindowText(parent.window, caption.data(), 64)));
                after = shown(*child(parent));
                SendMessage(parent.child_join_window, WM_SYSCOMMAND, SC_CLOSE, 0);
              }},
             by_cust);
  EXPECT_EQ(before, (std::vector<int32_t>{2, 4, 5}));
  EXPECT_EQ(found, 2);
  EXPECT_EQ(caption, "People   Quick 0004");
  EXPECT_EQ(after, (std::vector<int32_t>{1, 3}));
}

TEST_F(JoinedWindowTest, KdJoinChecksItsKeyAndNoAutoLeavesTheWindowToTheMenu) {
  EXPECT_EQ(KDJOIN(0, 1, "CUST", 0, nullptr), 0);
  EXPECT_EQ(KDJOIN(2, 1, "CUST+1", 1, nullptr), 0);
  EXPECT_EQ(KDJOIN(2, 1, "LEN(CUST)", 1, nullptr), 0);
  EXPECT_EQ(KDJOIN(2, 1, "NOSUCH", 0, nullptr), 0);
  // Four refused calls raise five errors, because CUST+1 reports both the type mismatch and the
  // failed evaluation. LEN(CUST) evaluates well but gives a number, and the key has to be
  // character.
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrInvalidSelectArea, engine::kErrTypeMismatch, engine::kErrCannotEvaluate,
                                        engine::kErrMustBeCharacter, engine::kErrInvalidFieldName}));
  EXPECT_EQ(KDJOIN(2, 1, "CUST", 1, "Orders"), 1);
  EXPECT_NE(KDJOINNOAUTO(), 0);
  HWND opened = 0;
  std::string caption;
  run_browse({[&](WindowRecord& parent) {
                EXPECT_EQ(parent.child_join_window, static_cast<HWND>(0));
                // Posted, not sent, so the command is handled after this step returns; the next
                // step finds the joined window open.
                PostMessage(parent.window, WM_COMMAND, 232, 0);
              },
              [&](WindowRecord& parent) {
                opened = parent.child_join_window;
                char text[64] = {};
                GetWindowText(opened, text, sizeof text);
                caption = text;
                // The joined window has to go first, since run_browse closes the parent when the
                // steps are used up.
                SendMessage(opened, WM_SYSCOMMAND, SC_CLOSE, 0);
              }});
  EXPECT_NE(opened, static_cast<HWND>(0));
  EXPECT_EQ(caption, browse::kJoinedCaption);
  KDJOINRESET();
  // After the reset the work area must hold no join key.
  EXPECT_EQ(engine::current_work_area()->join.key, nullptr);
}

}  // namespace
}  // namespace kordin::testing
