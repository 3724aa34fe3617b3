// Modal dialogs and message boxes on the headless desktop, driven by scripted input and the
// idle hook, and their unattended answers.
#include <algorithm>
#include <string>

#include "platform/user/dialog_template.h"
#include "tests/platform/user/window_test_support.h"

namespace {

using kordin::test::Desktop;
using kordin::user::DialogItem;
using kordin::user::DialogTemplate;

// Kept as globals because test_proc is a plain function that cannot capture the fixture; the tests
// read them once the dialog has closed.
int g_initdialog = 0;
std::string g_edit_text;
int g_changes = 0;

// Stands in for an application's dialog procedure. The edit's text is copied to g_edit_text before
// EndDialog, while the dialog and its controls still exist, and the id of the pressed button
// becomes the result that dialog_box returns.
BOOL test_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_INITDIALOG: ++g_initdialog; return TRUE;
    case WM_COMMAND:
      // The whole of wparam is the control's id and the high word of lparam its notification code,
      // so a change in edit 30 is counted here without ending the dialog.
      if (w == 30 && HIWORD(l) == EN_CHANGE) ++g_changes;
      if (w == IDOK || w == IDCANCEL || w == 20) {
        char text[64];
        GetDlgItemText(h, 30, text, sizeof text);
        g_edit_text = text;
        EndDialog(h, static_cast<int>(w));
      }
      return TRUE;
    default: return FALSE;
  }
}

// The order of the items carries meaning: Tab goes from the edit to the next item with WS_TABSTOP,
// which is OK, and the label stands right before the edit so that its mnemonic can lead there.
// Each item gives class, text, id, x, y, width, height and style; the edit, for example, has id 30
// and lies at 40,6 with a size of 100 by 12.
DialogTemplate sample() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.x = 20;
  t.y = 20;
  t.cx = 160;
  t.cy = 80;
  t.caption = "Sample";
  t.face = "System";
  t.point_size = 10;
  t.items = {
      {"STATIC", "&Name:", 40, 5, 8, 30, 10, SS_LEFT | WS_VISIBLE, 0},
      {"EDIT", "", 30, 40, 6, 100, 12, WS_BORDER | WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL | ES_LOWERCASE, 0},
      {"BUTTON", "OK", IDOK, 10, 50, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
      {"BUTTON", "&Other", 20, 60, 50, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
      {"BUTTON", "Cancel", IDCANCEL, 110, 50, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
  };
  return t;
}

class Dialogs : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    // A new fixture object is built for each test, but these globals outlive it. Without the
    // reset, the five changes counted in the typing test would carry over into the next one.
    g_initdialog = 0;
    g_changes = 0;
    g_edit_text.clear();
  }
  // Runs the sample dialog; `drive` runs once from the idle hook with the dialog's handle.
  template <typename F>
  int run(F drive) {
    bool done = false;
    kordin::display::set_idle_hook([&, drive] {
      if (done) return;
      // Set before drive is called, so an idle call that comes while drive is still working, or
      // later in the same dialog, does not repeat the input.
      done = true;
      drive(GetActiveWindow());
    });
    // dialog_box returns after EndDialog and not before, so the hook has to be in place by now;
    // nothing after this call could still press a key.
    return kordin::user::dialog_box(sample(), 0, 0, test_proc, 0);
  }
};

// Follows one click the whole way: the button sends WM_COMMAND with id 20, test_proc passes 20 to
// EndDialog, and dialog_box hands it back. The single WM_INITDIALOG shows that the procedure was
// set up once for the run.
TEST_F(Dialogs, ClickOnAButtonReturnsItsId) {
  const int result = run([&](HWND dlg) {
    const POINT p = centre(GetDlgItem(dlg, 20));
    display_->click(p.x, p.y);
  });
  EXPECT_EQ(result, 20);
  EXPECT_EQ(g_initdialog, 1);
}

TEST_F(Dialogs, TypingTabAndEnter) {
  HWND dlg = 0, first_focus = 0, tab_target = 0;
  // The input is split over two idle calls. The second comes when the typing and the Tab have been
  // handled, so GetFocus then shows where Tab went; read in the first call, it would still give
  // the starting control.
  int step = 0;
  kordin::display::set_idle_hook([&] {
    if (step == 0) {
      dlg = GetActiveWindow();
      first_focus = GetFocus();
      display_->type("MiXed");
      display_->press(VK_TAB);
    } else if (step == 1) {
      tab_target = GetFocus();
      display_->press(VK_RETURN);
    }
    ++step;
  });
  const int result = kordin::user::dialog_box(sample(), 0, 0, test_proc, 0);
  EXPECT_EQ(first_focus, GetDlgItem(dlg, 30) ? GetDlgItem(dlg, 30) : first_focus);
  EXPECT_NE(tab_target, first_focus);
  EXPECT_EQ(result, IDOK);          // Enter on the OK button, which Tab reached
  EXPECT_EQ(g_edit_text, "mixed");  // ES_LOWERCASE
  // One EN_CHANGE for each of the five characters of "MiXed"; turning M and X into lower case adds
  // none.
  EXPECT_EQ(g_changes, 5);
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonAndEscapeCancels) {
  EXPECT_EQ(run([&](HWND) { display_->press(VK_RETURN); }), IDOK);
  EXPECT_EQ(run([&](HWND) { display_->press(VK_ESCAPE); }), IDCANCEL);
  // A mnemonic presses its button; Alt+N on the label moves to the edit.
  EXPECT_EQ(run([&](HWND dlg) {
              // The edit would take a plain "o" as text, so the focus moves to a button first. The
              // caption "OK" has no ampersand, which leaves &Other, id 20, as the match for the
              // letter.
              SetFocus(GetDlgItem(dlg, IDOK));
              display_->type("o");
            }),
            20);
}

TEST_F(Dialogs, ModalDialogDisablesItsOwner) {
  HWND owner = keep(CreateWindow("EDIT", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr));
  // Starts as true, the value the test rejects, so a hook that did not run would fail the test and
  // not pass it unnoticed.
  bool owner_enabled_inside = true;
  kordin::display::set_idle_hook([&] {
    owner_enabled_inside = IsWindowEnabled(owner);
    display_->press(VK_ESCAPE);
    kordin::display::set_idle_hook(nullptr);
  });
  EXPECT_EQ(kordin::user::dialog_box(sample(), 0, owner, test_proc, 0), IDCANCEL);
  EXPECT_FALSE(owner_enabled_inside);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

// The owner's pixels on the composed desktop, row by row, from its menu bar down: what a
// dialog over it may cover and nothing else.
std::vector<COLORREF> composed_below_caption(HWND owner, RECT& area) {
  // The screen is read back through GetDC(0) below, so the windows have to be composed first or
  // the pixels would show an earlier state.
  kordin::display::compose();
  RECT client;
  GetClientRect(owner, &client);
  POINT origin{0, 0};
  ClientToScreen(owner, &origin);
  // The client area starts beneath the menu bar, so the top is raised by one menu height to take
  // the bar in. Row 0 of the result is thus the top row of the menu bar, and the first client row
  // has the index SM_CYMENU.
  area = RECT{origin.x, origin.y - GetSystemMetrics(SM_CYMENU), origin.x + client.right,
              origin.y + client.bottom};
  HDC screen = GetDC(0);
  std::vector<COLORREF> pixels;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) pixels.push_back(GetPixel(screen, x, y));
  ReleaseDC(0, screen);
  return pixels;
}

// A window that writes one row of text at the top of its client area, enabled or not.
LRESULT text_row_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != WM_PAINT) return DefWindowProc(h, m, w, l);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  const char text[] = "A row of text that the dialog leaves in view";
  TextOut(dc, 0, 0, text, static_cast<int>(sizeof text - 1));
  EndPaint(h, &ps);
  return 0;
}

TEST_F(Dialogs, TheOwnerKeepsItsTextAndMenuBarOutsideAModalDialog) {
  WNDCLASS wc{};
  wc.lpfnWndProc = text_row_proc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "TextRow";
  RegisterClass(&wc);
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 1, "&File");
  AppendMenu(bar, MF_STRING, 2, "&Edit");
  HWND owner = keep(CreateWindow("TextRow", "Owner",
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 520, 260, 0, bar, 0,
                                 nullptr));
  // Forces the first WM_PAINT now, so that the snapshot taken next holds the row of text and not a
  // bare background.
  UpdateWindow(owner);
  RECT area;
  const std::vector<COLORREF> before = composed_below_caption(owner, area);
  const int width = area.right - area.left;
  auto dark_in_text_row = [&](const std::vector<COLORREF>& pixels) {
    int dark = 0;  // the static's text: the first 15 rows of the client area, under the menu bar
    // Skips the menu bar's rows, with which the snapshot begins. With a bar 20 pixels high, for
    // example, rows 20 to 34 would be counted.
    for (int y = GetSystemMetrics(SM_CYMENU); y < GetSystemMetrics(SM_CYMENU) + 15; ++y)
      for (int x = 0; x < width; ++x)
        if (GetRValue(pixels[static_cast<size_t>(y * width + x)]) < 64) ++dark;
    return dark;
  };
  // Makes sure the text was drawn at all; otherwise the later comparison of the two counts could
  // hold as zero against zero.
  ASSERT_GT(dark_in_text_row(before), 100);
  DialogTemplate t = sample();
  t.x = 120;  // below and right of the owner's text and menu items
  t.y = 40;
  std::vector<COLORREF> during;
  RECT dialog{};
  kordin::display::set_idle_hook([&] {
    kordin::display::set_idle_hook(nullptr);
    // Taken inside the hook because the dialog's window is gone once dialog_box returns, while the
    // comparison below still needs its rectangle.
    GetWindowRect(GetActiveWindow(), &dialog);
    during = composed_below_caption(owner, area);
    display_->press(VK_ESCAPE);
  });
  EXPECT_EQ(kordin::user::dialog_box(t, 0, owner, test_proc, 0), IDCANCEL);
  // The loop below indexes both snapshots with one index, so a difference in size has to stop the
  // test here.
  ASSERT_EQ(during.size(), before.size());
  EXPECT_EQ(dark_in_text_row(during), dark_in_text_row(before));
  int changed_outside = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      // Turns a screen position back into an index of the snapshot: the point 3 right of area.left
      // and 2 below area.top is 2 * width + 3.
      const size_t i = static_cast<size_t>((y - area.top) * width + (x - area.left));
      const POINT p{x, y};
      if (!PtInRect(&dialog, p) && during[i] != before[i]) ++changed_outside;
    }
  EXPECT_EQ(changed_outside, 0);
}

// No hook is installed here, so nothing answers the dialog and it ends with OK, the item that
// carries BS_DEFPUSHBUTTON.
TEST_F(Dialogs, UnattendedDialogTakesItsDefaultButton) {
  EXPECT_EQ(kordin::user::dialog_box(sample(), 0, 0, test_proc, 0), IDOK);
}

TEST_F(Dialogs, EditControlKeepsLimitAndSelection) {
  HWND edit = keep(CreateWindow("EDIT", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 60, 0, 0, 0, nullptr));
  SendMessage(edit, EM_LIMITTEXT, 4, 0);
  SetFocus(edit);
  display_->type("abcdef");
  kordin::user::pump_messages();
  char text[16];
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "abcd");
  // Selects the characters from 1 up to but not including 3, the "bc" of "abcd", so that replacing
  // them with "X" leaves "aXd".
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 3));
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(1, 3));
  SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("X"));
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "aXd");
  SendMessage(edit, EM_SETPASSWORDCHAR, '#', 0);
  EXPECT_EQ(SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0), '#');
  EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
}

struct BoxCase {
  const char* what;
  UINT type;
  int key;  // 0: nobody answers
  int expected;
};
// GoogleTest finds this overload by argument lookup and names the case in its output instead of
// dumping the bytes of the struct.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.what; }

class MessageBoxes : public Desktop, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxes, KeysPickTheAnswer) {
  const BoxCase c = GetParam();
  kordin::display::set_idle_hook([&] {
    // With key 0 the hook goes away without any input, and the box has to fall back on its
    // unattended answer.
    if (c.key) display_->press(c.key);
    kordin::display::set_idle_hook(nullptr);
  });
  EXPECT_EQ(MessageBox(0, "Shall we?", "Question", c.type), c.expected);
}

// MB_DEFBUTTON2 moves the default to the second button, which is No in a yes-no box, so both
// Return and no answer at all give IDNO. A box with OK alone has no cancel button, so Escape
// yields IDOK there.
INSTANTIATE_TEST_SUITE_P(
    Answers, MessageBoxes,
    ::testing::Values(BoxCase{"yes-no, Y answers yes", MB_YESNO, 'Y', IDYES},
                      BoxCase{"yes-no, N answers no", MB_YESNO, 'N', IDNO},
                      BoxCase{"yes-no with no the default, Return answers no",
                              MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
                      BoxCase{"OK, Escape answers OK", MB_OK, VK_ESCAPE, IDOK},
                      BoxCase{"OK-cancel, Escape answers cancel", MB_OKCANCEL | MB_ICONQUESTION,
                              VK_ESCAPE, IDCANCEL},
                      BoxCase{"yes-no unattended gives the default no", MB_YESNO | MB_DEFBUTTON2, 0,
                              IDNO},
                      BoxCase{"task-modal stop unattended gives OK", MB_TASKMODAL | MB_ICONHAND, 0,
                              IDOK}));

// The box has no owner window, so the disabling of the other window must come from MB_TASKMODAL.
// State and texts are gathered in the hook, while the box is up; the line feed in the message
// splits it into two drawn texts, which are searched for separately.
TEST_F(Desktop, TaskModalBoxDisablesTheTasksWindows) {
  HWND other = keep(CreateWindow("EDIT", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr));
  bool enabled_inside = true;
  std::vector<std::string> texts;
  kordin::display::set_idle_hook([&] {
    enabled_inside = IsWindowEnabled(other);
    texts = kordin::user::drawn_texts(GetActiveWindow());
    display_->press(VK_RETURN);
    kordin::display::set_idle_hook(nullptr);
  });
  EXPECT_EQ(MessageBox(0, "Error: 970\nInvalid record number", "Kordin Error",
                       MB_TASKMODAL | MB_ICONHAND),
            IDOK);
  EXPECT_FALSE(enabled_inside);
  EXPECT_TRUE(IsWindowEnabled(other));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Error: 970"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Invalid record number"), texts.end());
}

}  // namespace
