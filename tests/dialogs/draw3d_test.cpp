// The three-dimensional helpers, the gauge, font measurement and the retry dialog, on the
// headless desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialogs/draw3d.h"
#include "dialogs/retry_dialog.h"
#include "platform/display/display.h"
#include "platform/display/headless_display.h"
#include "platform/user/dialog_template.h"
#include "platform/user/resources.h"
#include "platform/user/windows.h"

namespace kordin::testing {
namespace {

// Checks the drawing helpers by what they leave on a headless desktop: pixels read back from a
// small dialog and the number of entries in its draw log. The shared drawing objects depend on the
// colour mode, so they are rebuilt after a change of mode and removed after each drawing test. The
// retry dialog and message boxes are modal, so an idle hook set beforehand inspects or answers
// them while the call is waiting. Such a hook clears itself after one run.
BOOL plain_proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Shows a dialog with a static (10), an edit (11) and a button (12), so the helpers can be tried
// on three kinds of control.
class Draw3d : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = &display::use_headless();
    display::set_idle_hook(nullptr);
    // Objects left from earlier may belong to another colour mode, so they are dropped before new
    // ones are made.
    dialogs::delete_drawing_objects();
    dialogs::create_drawing_objects();
    user::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
    t.cx = 160;
    t.cy = 100;
    t.caption = "Frames";
    t.items = {{"STATIC", "", 10, 10, 10, 100, 10, SS_LEFT | WS_VISIBLE, 0},
               {"EDIT", "", 11, 10, 30, 80, 12, WS_BORDER | WS_VISIBLE, 0},
               {"BUTTON", "OK", 12, 10, 60, 40, 14, BS_PUSHBUTTON | WS_VISIBLE, 0}};
    dialog_ = user::create_dialog(t, 0, 0, plain_proc, 0);
    ASSERT_TRUE(IsWindow(dialog_));
    // Lets the messages of the dialog's creation go by first, so that they do not disturb the
    // differences the tests take of the draw log.
    user::pump_messages();
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    // The colour count belongs to the display, not to this dialog, so a monochrome test has to
    // have 256 put back for the next one.
    display::current().set_colours(256);
    dialogs::delete_drawing_objects();
  }
  size_t drawn() { return user::draw_log(dialog_)->records().size(); }
  COLORREF pixel(int x, int y) {
    HDC dc = GetDC(dialog_);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(dialog_, dc);
    return c;
  }
  // Controls are measured on the screen, but pixel reads use the dialog's client coordinates. The
  // right and bottom edges are exclusive: pixel r.right is already outside the control.
  RECT item_rect(int id) {
    RECT r;
    GetWindowRect(GetDlgItem(dialog_, id), &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(dialog_, &a);
    ScreenToClient(dialog_, &b);
    return RECT{a.x, a.y, b.x, b.y};
  }
  void monochrome() {
    // The mode comes first, because the objects are made to suit the colours in force when they
    // are created.
    display::current().set_colours(2);
    dialogs::delete_drawing_objects();
    dialogs::create_drawing_objects();
  }
  display::HeadlessDisplay* display_ = nullptr;
  HWND dialog_ = 0;
};

TEST_F(Draw3d, UnknownBorderStyleDrawsNothing) {
  for (int id : {10, 11, 12}) {
    const size_t before = drawn();
    // Style 3 still returns 1, so only the unchanged log tells that nothing was drawn.
    EXPECT_EQ(DRAW3DBORDER(dialog_, static_cast<int16_t>(id), 3, 1), 1);
    EXPECT_EQ(drawn(), before) << id;
  }
  const size_t before = drawn();
  DRAW3DBORDER(dialog_, 11, 0, 2);  // a sunken edit border: two lines of each pen
  // Two pens with two lines each make 4 entries for a width of 1, so a width of 2 makes 8.
  EXPECT_EQ(drawn() - before, 8u);
}

TEST_F(Draw3d, RaisedBorderLiesOutsideTheControl) {
  const RECT r = item_rect(12);
  DRAW3DBORDER(dialog_, 12, 1, 1);
  // The light falls from the top left: white lies one pixel above and left of the control, and
  // shadow at r.right, r.bottom, which is the first pixel outside the opposite corner.
  EXPECT_EQ(pixel(r.left - 1, r.top - 1), RGB(255, 255, 255));
  EXPECT_EQ(pixel(r.right, r.bottom), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(Draw3d, GaugeFillsFromTheLeft) {
  const RECT r = item_rect(10);
  // The bar lies 2 pixels inside the control. An empty part still covers left - 1 and left; a full
  // one runs from left - 1 to right, and right + 1 stays clear.
  const int left = r.left + 2, right = r.right - 2, y = (r.top + r.bottom) / 2;
  dialogs::draw_gauge(dialog_, 10, 0);
  // At 0 percent the part is only its 1-pixel growth on each side.
  EXPECT_EQ(pixel(left - 1, y), RGB(0, 0, 255));
  EXPECT_EQ(pixel(left, y), RGB(0, 0, 255));
  EXPECT_NE(pixel(left + 1, y), RGB(0, 0, 255));
  dialogs::draw_gauge(dialog_, 10, 100);
  EXPECT_EQ(pixel(right, y), RGB(0, 0, 255));
  EXPECT_EQ(pixel((left + right) / 2, y), RGB(0, 0, 255));
  EXPECT_NE(pixel(right + 1, y), RGB(0, 0, 255));
}

TEST_F(Draw3d, MonochromeFallsBack) {
  monochrome();
  EXPECT_FALSE(dialogs::three_d_mode());
  HDC dc = GetDC(dialog_);
  EXPECT_EQ(CONTROL3DCOLOR(dialog_, dc), dialogs::drawing_objects().white);
  ReleaseDC(dialog_, dc);
  // One starting count serves the whole sequence, so the call that does draw has to come last.
  const size_t before = drawn();
  DRAW3DFRAME(dialog_, 1);
  DRAW3DSHADOW(dialog_, 12);
  EXPECT_EQ(drawn(), before);
  DRAW3DBORDER(dialog_, 12, 1, 1);  // buttons get nothing on two colours
  EXPECT_EQ(drawn(), before);
  DRAW3DBORDER(dialog_, 11, 1, 1);  // an edit gets a black frame
  EXPECT_GT(drawn(), before);
}

TEST_F(Draw3d, ColourModeSetsTheFaceBrush) {
  EXPECT_TRUE(dialogs::three_d_mode());
  HDC dc = GetDC(dialog_);
  EXPECT_EQ(CONTROL3DCOLOR(dialog_, dc), dialogs::drawing_objects().face);
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
  POINT origin{0, 0};
  ClientToScreen(dialog_, &origin);
  // The brush origin is the client area's corner on the screen. MAKELONG packs x in the low word
  // and y in the high one, the layout GetBrushOrg returns.
  EXPECT_EQ(GetBrushOrg(dc), static_cast<DWORD>(MAKELONG(origin.x, origin.y)));
  ReleaseDC(dialog_, dc);
  EXPECT_TRUE(dialogs::delete_drawing_objects());
  EXPECT_FALSE(dialogs::delete_drawing_objects());  // only once
}

TEST_F(Draw3d, FontMeasurement) {
  // The measured width adds an allowance that is larger for the wider font: 7 becomes 8 and 10
  // becomes 12.
  EXPECT_EQ(dialogs::measured_char_width(7), 8);
  EXPECT_EQ(dialogs::measured_char_width(10), 12);
  const dialogs::FontMetrics m = dialogs::measure_system_font();
  EXPECT_EQ(m.char_width, 8);  // the system font is 7 wide
  EXPECT_GT(m.char_height, 0);
  const dialogs::FontMetrics big = dialogs::measure_font(20, "Arial", FW_BOLD, false);
  EXPECT_GT(big.char_height, m.char_height);
  // The last metrics are those of the latest measurement, so the large bold font has replaced the
  // system font here.
  EXPECT_EQ(dialogs::last_font_metrics().char_height, big.char_height);
}

class RetryDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = &display::use_headless();
    display::set_idle_hook(nullptr);
  }
  // The hooks capture a test's locals by reference, so none may survive the test.
  void TearDown() override { display::set_idle_hook(nullptr); }
  display::HeadlessDisplay* display_ = nullptr;
};

TEST_F(RetryDialog, CaptionRuleAndLanguageTables) {
  // The library's own error caption is cut to its first word with a capital, while a program's own
  // caption passes unchanged.
  EXPECT_EQ(dialogs::retry_caption("kordin error"), "Kordin");
  EXPECT_EQ(dialogs::retry_caption("My Program"), "My Program");
  EXPECT_EQ(dialogs::retry_template(0), 297u);
  EXPECT_EQ(dialogs::retry_template(6), 477u);
  EXPECT_EQ(dialogs::retry_template(7), 427u);
  EXPECT_EQ(user::language_offset(4), 6000);
}

struct RetryCase {
  int language;
  const char* yes;
  const char* file;
};
// GoogleTest finds this by its name and argument type and uses it in failure messages instead of
// dumping the bytes of the struct.
void PrintTo(const RetryCase& c, std::ostream* out) {
  *out << "language " << c.language << ", " << c.yes;
}

class RetryLanguages : public RetryDialog, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(RetryLanguages, ShowsTheQuestionCentredAndAnswers) {
  const RetryCase c = GetParam();
  std::string caption, yes, question;
  RECT where{};
  COLORREF raised_corner = 0;
  // show_retry_dialog returns only after an answer, so the hook is set first and does all its
  // reading before the click that closes the dialog.
  kordin::display::set_idle_hook([&] {
    HWND dlg = GetActiveWindow();
    char text[128];
    GetWindowText(dlg, text, sizeof text);
    caption = text;
    GetDlgItemText(dlg, 1, text, sizeof text);
    yes = text;
    GetDlgItemText(dlg, 298, text, sizeof text);
    question = text;
    GetWindowRect(dlg, &where);
    display::save_png(std::string(KORDIN_TEST_BINARY_DIR) + "/" + c.file);
    RECT b;
    GetWindowRect(GetDlgItem(dlg, 1), &b);
    // Once painted, the dialog has drawn its frames over its controls: Yes is raised.
    POINT corner{b.left - 1, b.top - 1};
    // The button's rectangle is in screen coordinates, which the click below uses as they are,
    // while GetPixel on the dialog's DC needs client ones.
    ScreenToClient(dlg, &corner);
    HDC dc = GetDC(dlg);
    raised_corner = GetPixel(dc, corner.x, corner.y);
    ReleaseDC(dlg, dc);
    display_->click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    kordin::display::set_idle_hook(nullptr);
  });
  EXPECT_EQ(dialogs::show_retry_dialog(c.language, "Kordin Error", 2907), 1);
  EXPECT_EQ(caption, "Kordin");
  EXPECT_EQ(yes, c.yes);
  EXPECT_EQ(raised_corner, RGB(255, 255, 255));
  char expected[101];
  // The question's number is shifted by the language's offset, the same way the dialog has to find
  // its text.
  LoadString(0, 2907 + user::language_offset(c.language), expected, sizeof expected);
  EXPECT_EQ(question, expected);
  // Without this, two empty texts would pass the comparison above.
  EXPECT_FALSE(question.empty());
  // Halving an odd sum drops half a pixel, so the centres may differ by 1.
  EXPECT_NEAR((where.left + where.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((where.top + where.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, RetryLanguages,
                         ::testing::Values(RetryCase{0, "&Yes", "retry_dialog_english.png"},
                                           RetryCase{6, "&Ja", "retry_dialog_dutch.png"}));

TEST_F(RetryDialog, NoAndUnattendedGiveUp) {
  kordin::display::set_idle_hook([&] {
    display_->type("n");
    // With the hook gone, the second call has nobody to answer it and must return by itself.
    kordin::display::set_idle_hook(nullptr);
  });
  EXPECT_EQ(dialogs::show_retry_dialog(0, "App", 2908), 0);
  // Nobody there: the question that would repeat the operation gives up.
  EXPECT_EQ(dialogs::show_retry_dialog(0, "App", 2908), 0);
}

TEST_F(RetryDialog, MessageBoxSnapshotsInTwoLanguages) {
  for (const auto& [number, file] : {std::pair{620, "message_box_english.png"},
                                     std::pair{12620, "message_box_dutch.png"}}) {
    char text[81];
    LoadString(0, static_cast<UINT>(number), text, sizeof text);
    // The Dutch text is number 12620, which is 620 plus 12000, but the box shows the plain 620 in
    // both languages.
    const std::string body = std::string(number == 620 ? "Error:" : "Fout:") + " 620\n" + text;
    // C++17 does not let a lambda capture a structured binding by reference, so the file name is
    // taken as a copy.
    kordin::display::set_idle_hook([&, file = std::string(file)] {
      EXPECT_TRUE(display::save_png(std::string(KORDIN_TEST_BINARY_DIR) + "/" + file));
      display_->press(VK_RETURN);
      kordin::display::set_idle_hook(nullptr);
    });
    EXPECT_EQ(MessageBox(0, body.c_str(), "Kordin Error", MB_TASKMODAL | MB_ICONHAND), IDOK);
  }
}

}  // namespace
}  // namespace kordin::testing
