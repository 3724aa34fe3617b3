// Automatic selection: each top-level window of a task keeps its own current table.
#include "engine/error_numbers.h"
#include "tests/engine/engine_fixture.h"
#include "kordin_win.h"
#include "platform/display/display.h"

namespace kordin::testing {
namespace {

// Two visible top-level windows let a test change the current table just by moving the focus.
// Calls made before the first SetFocus go to the task's default entry instead of a window's own.
class SelectionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The headless display has to be in place before the windows are created, since make_window
    // opens real visible ones.
    display::use_headless();
    first_ = make_window("first");
    second_ = make_window("second");
  }
  void TearDown() override {
    DestroyWindow(first_);
    DestroyWindow(second_);
    EngineTest::TearDown();
  }
  static HWND make_window(const char* title) {
    return CreateWindow("FieldEdit", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                        0, 0, 0, nullptr);
  }
  HWND first_ = 0, second_ = 0;
};

TEST_F(SelectionTest, EachWindowKeepsItsOwnTable) {
  customers("a.dbf");
  DbfBuilder({{"X", 'C', 1}}).record({"1"}).record({"2"}).write(file("b.dbf"));
  ASSERT_NE(first_, 0);
  SetFocus(first_);
  ASSERT_EQ(KDUSEDBF(file("a").c_str()), 1);
  SetFocus(second_);
  ASSERT_EQ(KDUSEDBF(file("b").c_str()), 2);
  SetFocus(first_);
  // No KDSELECTDBF comes between the two counts: the focus change alone brings back table a with
  // its 3 records, then b with its 2.
  EXPECT_EQ(KDNUMRECS(), 3);
  SetFocus(second_);
  EXPECT_EQ(KDNUMRECS(), 2);
  EXPECT_TRUE(errors().empty());
}

TEST_F(SelectionTest, AWindowWithoutAnEntryUsesTheTasksDefault) {
  customers("a.dbf");
  ASSERT_EQ(KDUSEDBF(file("a").c_str()), 1);  // no focus: the default entry
  SetFocus(first_);
  EXPECT_EQ(KDNUMRECS(), 3);
  EXPECT_TRUE(errors().empty());
}

TEST_F(SelectionTest, ForgettingAWindowDropsItsEntry) {
  customers("a.dbf");
  DbfBuilder({{"X", 'C', 1}}).record({"1"}).write(file("b.dbf"));
  ASSERT_EQ(KDUSEDBF(file("a").c_str()), 1);
  SetFocus(first_);
  ASSERT_EQ(KDUSEDBF(file("b").c_str()), 2);
  EXPECT_EQ(KDNUMRECS(), 1);
  // Opening b under first_ changed the default entry as well as the window's own. With the
  // window's entry gone the lookup falls back to that default, so the count is still b's 1 and not
  // a's 3.
  KDWINDOWDEREG(first_);
  EXPECT_EQ(KDNUMRECS(), 1) << "the default entry now names b";
  KDSELECTDBF(1);
  EXPECT_EQ(KDNUMRECS(), 3);
}

TEST_F(SelectionTest, WithoutAutomaticSelectionTheCurrentTableStays) {
  customers("a.dbf");
  DbfBuilder({{"X", 'C', 1}}).record({"1"}).write(file("b.dbf"));
  SetFocus(first_);
  ASSERT_EQ(KDUSEDBF(file("a").c_str()), 1);
  SetFocus(second_);
  ASSERT_EQ(KDUSEDBF(file("b").c_str()), 2);
  // Table b was opened last and is current when automatic selection goes off, so focusing first_
  // no longer leads back to a and its 3 records.
  KDSETSELECT(0);
  SetFocus(first_);
  EXPECT_EQ(KDNUMRECS(), 1);
}

}  // namespace
}  // namespace kordin::testing
