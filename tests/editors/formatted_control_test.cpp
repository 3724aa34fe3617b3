// Formatted edit controls on a form: typing filters, the checks when the focus leaves, the
// error that brings the focus back, and the exports' edge cases.
#include <gtest/gtest.h>

#include "tests/engine/engine_fixture.h"
#include "platform/display/display.h"
#include "platform/display/headless_display.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

namespace {

// Puts three edit controls on a form, formats them through the exported KDCTL calls and types into
// them on the headless display. number_ and date_ are usually the controls under test, while
// plain_ is where the focus goes to set off the check. Typed keys wait in a queue until messages
// are pumped, so each test types, pumps and only then reads the text, the errors or the focus. The
// last tests cover pen width, gray text and the borders drawn round a host's control.
class FormattedControls : public kordin::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Chosen before the form is created, so that its windows live on the headless desktop.
    display_ = &kordin::display::use_headless();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "HostForm";
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClass(&wc);  // once; later registrations fail harmlessly
    form_ = CreateWindow("HostForm", "Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 260, 140, 0, 0, 0, nullptr);
    // The controls are children of form_, so the form has to exist first; destroying it in
    // TearDown destroys them too.
    number_ = edit(10);
    date_ = edit(40);
    plain_ = edit(70);
  }
  void TearDown() override {
    DestroyWindow(form_);
    // Handles what the destruction left in the queue before the engine is taken down.
    kordin::user::pump_messages();
    EngineTest::TearDown();
  }
  HWND edit(int y) {
    return CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, y, 120, 22, form_, 0,
                        0, nullptr);
  }
  // Types into `control` after formatting it, then moves the focus on.
  void type_and_leave(HWND control, const char* text) {
    SetFocus(control);
    display_->type(text);
    // Delivers the keys while control still has the focus; without it they would go to plain_.
    kordin::user::pump_messages();
    SetFocus(plain_);
    // Lets anything the focus loss has posted finish before the caller looks at the text, the
    // errors or the focus.
    kordin::user::pump_messages();
  }
  static std::string text_of(HWND h) {
    char buffer[64];
    GetWindowText(h, buffer, sizeof buffer);
    return buffer;
  }
  void format(HWND control, int width, int type, int decimals, int expected = -1) {
    // KDCTLFORMAT takes no window and works on the control that has the focus, so the focus is set
    // first. This also moves it away from the control formatted before.
    SetFocus(control);
    EXPECT_EQ(KDCTLFORMAT(static_cast<int16_t>(width), static_cast<int16_t>(type), static_cast<int16_t>(decimals)),
              expected);
  }
  kordin::display::HeadlessDisplay* display_ = nullptr;
  HWND form_ = 0, number_ = 0, date_ = 0, plain_ = 0;
};

TEST_F(FormattedControls, NumbersAreLaidOutWhenTheFocusLeaves) {
  format(number_, 8, 3, 2);
  type_and_leave(number_, ".5");
  EXPECT_EQ(text_of(number_), "0.50");
  // Emptied so that the second number is not typed into the 0.50 left by the first.
  SetWindowText(number_, "");
  type_and_leave(number_, "-.5");
  EXPECT_EQ(text_of(number_), "-0.50");
  EXPECT_TRUE(errors().empty());
}

TEST_F(FormattedControls, ASignInsideReportsKeepsTheFocusAndClears) {
  format(number_, 8, 3, 2);
  type_and_leave(number_, "12-3");
  EXPECT_EQ(errors(), std::vector<int>{1630});
  EXPECT_EQ(text_of(number_), "");
  // The focus was on plain_ for a moment and has come back to the control in error.
  EXPECT_EQ(GetFocus(), number_);
  // The next focus loss of another control is not checked while this one is in error, and
  // typing clears the error.
  display_->type("7");
  kordin::user::pump_messages();
  SetFocus(plain_);
  kordin::user::pump_messages();
  // The rejected text was cleared, so only the 7 typed since is laid out, with its two decimals.
  EXPECT_EQ(text_of(number_), "7.00");
  EXPECT_EQ(GetFocus(), plain_);
}

TEST_F(FormattedControls, ShortDatesAreCompleted) {
  format(date_, 0, 4, 0);
  type_and_leave(date_, "1/2/93");
  EXPECT_EQ(text_of(date_), "01/02/93");
  SetWindowText(date_, "");
  // There is no month 13 under MM/DD/YY, so the control ends up showing the format instead of the
  // typed text.
  type_and_leave(date_, "13/45/93");
  EXPECT_EQ(errors(), std::vector<int>{936});
  EXPECT_EQ(text_of(date_), "MM/DD/YY");
}

TEST_F(FormattedControls, ALetterInANumberBeepsAndIsDropped) {
  format(number_, 8, 3, 2);
  SetFocus(number_);
  // The count runs on across tests, so only the difference is compared.
  const int beeps = kordin::user::beep_count();
  display_->type("1a2");
  kordin::user::pump_messages();
  EXPECT_EQ(text_of(number_), "12");
  // One beep for the one dropped letter; the digits 1 and 2 pass silently.
  EXPECT_EQ(kordin::user::beep_count(), beeps + 1);
}

TEST_F(FormattedControls, UpperCaseAndLettersFilterAsTyped) {
  format(number_, 10, 0, 0);
  format(date_, 10, 2, 0);
  SetFocus(number_);
  display_->type("abc1");
  kordin::user::pump_messages();
  SetFocus(date_);
  display_->type("ab1c");
  kordin::user::pump_messages();
  // Type 0 turns letters into capitals and lets digits through; type 2 drops the 1 and leaves the
  // letters as typed.
  EXPECT_EQ(text_of(number_), "ABC1");
  EXPECT_EQ(text_of(date_), "abc");
}

TEST_F(FormattedControls, ASecondFormatKeepsTheFirst) {
  format(number_, 8, 3, 2);
  // The call still returns -1, as format() expects by default, although the first format stays in
  // force.
  format(number_, 10, 0, 0);
  SetFocus(number_);
  display_->type("x");
  kordin::user::pump_messages();
  EXPECT_EQ(text_of(number_), "");  // still a number control
}

TEST_F(FormattedControls, OtherTypesOnlyLimit) {
  format(number_, 3, 1, 0);
  format(date_, 4, 5, 0);
  // This type returns 0, yet the width still counts: of abc only ab gets in.
  format(plain_, 2, 9, 0, 0);
  // Type 5 makes the control show asterisks, as for a password.
  EXPECT_EQ(SendMessage(date_, EM_GETPASSWORDCHAR, 0, 0), '*');
  SetFocus(plain_);
  display_->type("abc");
  kordin::user::pump_messages();
  EXPECT_EQ(text_of(plain_), "ab");
}

TEST_F(FormattedControls, WithoutStringModeOnlyHostControlsAreFormatted) {
  KDSETSTRING(0);
  format(number_, 8, 3, 2);  // no host: nothing happens
  KDSETSTRING(1);
  format(number_, 8, 0, 0);  // so this is the first format
  SetFocus(number_);
  display_->type("a");
  kordin::user::pump_messages();
  // The capital shows that type 0 is in force. Had the first call formatted the control as a
  // number, the letter would have been dropped, as in the test before last.
  EXPECT_EQ(text_of(number_), "A");
}

TEST_F(FormattedControls, FieldLengthLimitsTheFocusedControl) {
  ASSERT_NE(KDUSEDBF(customers().c_str()), 0);
  SetFocus(plain_);
  // The limit comes from the field in the open table; the text below shows that AGE takes three
  // characters.
  EXPECT_EQ(KDCTLLENGTH("AGE"), -1);
  display_->type("12345");
  kordin::user::pump_messages();
  EXPECT_EQ(text_of(plain_), "123");
  EXPECT_EQ(KDCTLLENGTH("NOSUCH"), 0);
  // An unknown field returns 0 and reports 944, where the known one returned -1 without an error.
  EXPECT_EQ(errors(), std::vector<int>{944});
}

TEST_F(FormattedControls, PenWidthOutsideOneToThreeIsTwo) {
  EXPECT_EQ(KDCTLPENWIDTH(0), 2);
  EXPECT_EQ(KDCTLPENWIDTH(3), 3);
  EXPECT_EQ(KDCTLPENWIDTH(4), 2);
}

TEST_F(FormattedControls, GrayTextIsSetAndPutBack) {
  // Remembered because the system color need not be the gray that is set, and the reset must bring
  // back this very value.
  const COLORREF before = GetSysColor(COLOR_GRAYTEXT);
  KDCTLGRAYSET();
  EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), RGB(0x80, 0x80, 0x80));
  KDCTLGRAYRESET();
  EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), before);
}

// A host whose control 7 has the window of the plain edit control.
HWND g_control_window = 0;
// Answers code 44 only, taking the first argument as the control's number. Any other number gets
// 0, which is how KDCTLSTYLE finds no control 8 below.
intptr_t border_host(uint16_t code, intptr_t first, intptr_t) {
  if (code == 44) return first == 7 ? static_cast<intptr_t>(g_control_window) : 0;
  return 0;
}

TEST_F(FormattedControls, BordersAreDrawnRoundAHostsControl) {
  // Set before any KDCTLSTYLE call, since the host hands out this handle when asked for control 7.
  g_control_window = plain_;
  VBREGISTERHOST(border_host);
  kordin::user::pump_messages();
  RECT r;
  GetWindowRect(plain_, &r);
  // Turns the two corners of the screen rectangle into form coordinates, in which the form's
  // device context is read.
  MapWindowPoints(0, form_, reinterpret_cast<POINT*>(&r), 2);
  OffsetRect(&r, -2, -1);  // an edit control's border is drawn a little up and left
  // The middle of the edge, well away from the corners where the light and dark lines meet.
  const int x = (r.left + r.right) / 2;
  HDC dc = GetDC(form_);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), white = RGB(255, 255, 255);
  EXPECT_EQ(KDCTLPENWIDTH(2), 2);
  EXPECT_EQ(KDCTLSTYLE(7, 0), -1);  // sunken: shadow above, white below, two lines each
  EXPECT_EQ(GetPixel(dc, x, r.top - 1), shadow);
  EXPECT_EQ(GetPixel(dc, x, r.top - 2), shadow);
  // A rectangle's bottom lies just outside it, so the first line below is at r.bottom, while the
  // first line above is at r.top - 1.
  EXPECT_EQ(GetPixel(dc, x, r.bottom), white);
  EXPECT_EQ(GetPixel(dc, x, r.bottom + 1), white);
  EXPECT_EQ(KDCTLSTYLE(7, 1), -1);  // raised: the other way round
  EXPECT_EQ(GetPixel(dc, x, r.top - 1), white);
  EXPECT_EQ(GetPixel(dc, x, r.bottom), shadow);
  EXPECT_EQ(KDCTLSTYLE(8, 0), 0);  // no such control
  ReleaseDC(form_, dc);
  EXPECT_TRUE(kordin::display::save_png(std::string(KORDIN_TEST_BINARY_DIR) + "/control_border.png"));
  // The host is registered for the whole program; left in place it would hand later tests the
  // handle of a destroyed window.
  VBREGISTERHOST(nullptr);
}

TEST_F(FormattedControls, SnapshotOfAFormattedForm) {
  format(number_, 8, 3, 2);
  format(date_, 0, 4, 0);
  type_and_leave(number_, "-.5");
  type_and_leave(date_, "1/2/93");
  SetWindowText(plain_, "free text");
  kordin::user::pump_messages();
  EXPECT_TRUE(kordin::display::save_png(std::string(KORDIN_TEST_BINARY_DIR) + "/formatted_controls.png"));
}

}  // namespace
