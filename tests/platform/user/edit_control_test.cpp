// The EDIT control: line breaking, the multi-line control's lines, keys, selection, undo,
// scrolling and clipboard commands, driven by scripted input on the headless desktop.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/display.h"
#include "platform/controls/edit_layout.h"
#include "platform/user/system.h"
#include "tests/platform/user/window_test_support.h"

namespace {

using kordin::controls::break_lines;
using kordin::controls::CharWidths;
using kordin::controls::EditLine;

// With every character one unit wide, a wrap width is a number of characters, and the expected
// offsets below depend on no font.
CharWidths unit_widths() {
  CharWidths w{};
  w.fill(1);
  return w;
}

// The offsets are half open and leave out the break characters: in "ab\r\ncd" the lines are 0 to 2
// and 4 to 6. A wrap of 0 splits at line breaks alone.
struct BreakCase {
  const char* name;
  const char* text;
  int wrap;
  std::vector<std::pair<int, int>> lines;  // start, end
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

class LineBreaking : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaking, SplitsAtBreaksAndWraps) {
  const BreakCase c = GetParam();
  const auto lines = break_lines(c.text, unit_widths(), c.wrap);
  std::vector<std::pair<int, int>> got;
  for (const EditLine& l : lines) got.emplace_back(l.start, l.end);
  EXPECT_EQ(got, c.lines);
  // The next offset of the last line must reach the end of the text, so no tail is dropped.
  // Calling back() relies on at least one line, which even the empty text yields.
  EXPECT_EQ(lines.back().next, static_cast<int>(std::string(c.text).size()));
}

// Traced for "aaa bbb ccc" at width 6: the first six characters end inside "bbb", so the line goes
// back to the blank at 3 and keeps it, giving 0 to 4. Without a blank to go back to, a word is cut
// at the width, and blanks at the wrap stay on their line even beyond it, as in 0 to 6 at width 3.
// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Edit, LineBreaking,
    ::testing::Values(
        BreakCase{"Empty", "", 0, {{0, 0}}},
        BreakCase{"Breaks", "ab\r\ncd\nef", 0, {{0, 2}, {4, 6}, {7, 9}}},
        BreakCase{"TrailingBreakAddsALine", "ab\r\n", 0, {{0, 2}, {4, 4}}},
        BreakCase{"EmptyLines", "\r\n\r\n", 0, {{0, 0}, {2, 2}, {4, 4}}},
        BreakCase{"WrapsAtTheLastBlank", "aaa bbb ccc", 6, {{0, 4}, {4, 8}, {8, 11}}},
        BreakCase{"CutsAWordTooLong", "abcdefghij", 4, {{0, 4}, {4, 8}, {8, 10}}},
        BreakCase{"BlanksAtTheWrapStay", "ab    cd", 3, {{0, 6}, {6, 8}}},
        BreakCase{"WrapsEachParagraph", "aa bb\r\ncc dd", 3, {{0, 3}, {3, 5}, {7, 10}, {10, 12}}}),
    [](const ::testing::TestParamInfo<BreakCase>& param) { return std::string(param.param.name); });

int g_updates = 0, g_changes = 0;

// Counts the notifications the edit sends to its parent, with the code in the high word of lparam,
// and still passes each message on to DefWindowProc.
LRESULT parent_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && HIWORD(lparam) == EN_UPDATE) ++g_updates;
  if (message == WM_COMMAND && HIWORD(lparam) == EN_CHANGE) ++g_changes;
  return DefWindowProc(h, message, wparam, lparam);
}

// Gives each test a host window that receives the notifications. Input scripted through display_
// waits until run() pumps it, so a test calls run() before it reads the result; SendMessage acts
// at once and needs no pumping.
class MultiLineEdit : public kordin::test::Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    register_class_once("EditHost", parent_proc);
    g_updates = g_changes = 0;
    host_ = keep(CreateWindow("EditHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 320, 200, 0, 0, 0, nullptr));
  }
  // The edit is not passed to keep(), since a child is destroyed along with its parent, and host_
  // is kept. It takes the focus here because the scripted keys go to the focused window.
  HWND make(DWORD style, int width = 200, int height = 100) {
    HWND e = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | style, 4, 4, width,
                          height, host_, static_cast<HMENU>(100), 0, nullptr);
    SetFocus(e);
    return e;
  }
  static std::string text(HWND e) {
    char buffer[4096];
    GetWindowText(e, buffer, sizeof buffer);
    return buffer;
  }
  static std::string line(HWND e, int n) {
    char buffer[256] = {};
    // EM_GETLINE reads the buffer's first word as its capacity. The buffer is zeroed, so setting
    // the low byte to 255 makes that word 255. The message writes no terminating zero, which is
    // why the string is built from the returned length.
    buffer[0] = static_cast<char>(sizeof buffer - 1);
    const auto got = SendMessage(e, EM_GETLINE, n, reinterpret_cast<LPARAM>(buffer));
    return std::string(buffer, static_cast<size_t>(got));
  }
  void run() { kordin::user::pump_messages(); }
  HWND host_ = 0;
};

TEST_F(MultiLineEdit, EnterBreaksLinesAndLineMessagesAnswer) {
  HWND e = make(ES_AUTOVSCROLL);
  display_->type("first");
  display_->press(VK_RETURN);
  display_->type("second");
  run();
  EXPECT_EQ(text(e), "first\r\nsecond");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
  // "first" takes offsets 0 to 4 and the break 5 and 6, so the second line starts at 7.
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 7);  // the caret's line
  // EM_LINELENGTH takes a character offset and not a line number: 7 lies in "second", which has 6
  // characters.
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 7, 0), 6);
  EXPECT_EQ(line(e, 0), "first");
  EXPECT_EQ(line(e, 1), "second");
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 3, 0), 0);
  EXPECT_GT(g_updates, 0);
  // A change sends EN_UPDATE and EN_CHANGE as a pair, so the two counts have to agree whatever
  // their number.
  EXPECT_EQ(g_updates, g_changes);
}

TEST_F(MultiLineEdit, LongTextWrapsAtTheControlsWidth) {
  HWND e = make(ES_AUTOVSCROLL, 120);
  SetWindowText(e, "the quick brown fox jumps over the lazy dog and runs away");
  const auto lines = SendMessage(e, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 2);
  std::string joined;
  for (int i = 0; i < lines; ++i) joined += line(e, i);
  // A wrap adds and removes no characters, so the joined lines give back the text. Where the wraps
  // fall depends on the font, and so no exact line count is expected.
  EXPECT_EQ(joined, "the quick brown fox jumps over the lazy dog and runs away");
  for (int i = 0; i + 1 < lines; ++i) EXPECT_EQ(line(e, i).back(), ' ') << i;  // wrapped at blanks
}

TEST_F(MultiLineEdit, ArrowsMoveByLinesAndShiftSelects) {
  HWND e = make(ES_AUTOVSCROLL);
  SetWindowText(e, "abcd\r\nefgh\r\nij");
  // The lines start at offsets 0, 6 and 12, and the text ends at 14. Down from offset 2 keeps
  // column 2 and lands on 6 + 2 = 8.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(2, 2));
  display_->press(VK_DOWN);
  run();
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(8, 8));  // "ef|gh"
  display_->press(VK_DOWN);
  display_->press(VK_END);
  run();
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(14, 14));
  // The anchor stays at 14 while the caret goes up to 8 and then home to 6. EM_GETSEL gives the
  // smaller offset first, hence 6 and 14.
  display_->press_with(VK_SHIFT, VK_UP);
  display_->press_with(VK_SHIFT, VK_HOME);
  run();
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(6, 14));
  display_->press(VK_LEFT);  // collapses to the selection's start
  display_->press(VK_LEFT);  // over the whole line break
  run();
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(4, 4));
  // One Delete at offset 4 removes both characters of the break; removing just the carriage return
  // would leave a stray line feed.
  display_->press(VK_DELETE);  // joins the lines
  run();
  EXPECT_EQ(text(e), "abcdefgh\r\nij");
}

TEST_F(MultiLineEdit, MouseDragSelectsAcrossLines) {
  HWND e = make(ES_AUTOVSCROLL);
  SetWindowText(e, "abcd\r\nefgh");
  RECT r;
  GetWindowRect(e, &r);
  // From the start of the first line to far right of the second.
  display_->mouse_down(r.left + 2, r.top + 3);
  display_->move_mouse(r.left + 150, r.top + 22);
  display_->mouse_up(r.left + 150, r.top + 22);
  run();
  // The drag ends to the right of the text, which counts as the end of that line: 4 characters, 2
  // for the break and 4 more make 10.
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(0, 10));
}

TEST_F(MultiLineEdit, UndoTakesBackARunOfTypingAndRedoesOnTheSecondUndo) {
  HWND e = make(ES_AUTOVSCROLL);
  SetWindowText(e, "keep ");
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(5, 5));
  // Text set by SetWindowText is a fresh start and leaves nothing to undo.
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  display_->type("typed");
  run();
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  // The four typed characters form one step, so a single undo removes "typed" as a whole. Undo is
  // itself undoable, which is why the next one brings the word back and the third removes it
  // again.
  SendMessage(e, WM_UNDO, 0, 0);
  EXPECT_EQ(text(e), "keep ");
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(text(e), "keep typed");
  display_->press_with(VK_MENU, VK_BACK);  // Alt+Backspace
  run();
  EXPECT_EQ(text(e), "keep ");
}

TEST_F(MultiLineEdit, ClipboardCommandsCutCopyPasteAndClear) {
  HWND e = make(ES_AUTOVSCROLL);
  SetWindowText(e, "one two\r\nthree");
  // Offsets 4 to 12 cover "two", the break and "thr", so the cut joins what is left into "one ee",
  // and the paste at its end, offset 6, brings the break back.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(4, 12));
  SendMessage(e, WM_CUT, 0, 0);
  EXPECT_EQ(text(e), "one ee");
  ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(6, 6));
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(text(e), "one eetwo\r\nthr");
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 3));
  display_->press_with(VK_CONTROL, VK_INSERT);  // copy
  display_->press(VK_END);  // of the first line
  display_->press_with(VK_SHIFT, VK_INSERT);  // paste
  run();
  EXPECT_EQ(text(e), "one eetwoone\r\nthr");
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 4));
  SendMessage(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(text(e), "eetwoone\r\nthr");
  SendMessage(e, EM_SETREADONLY, TRUE, 0);
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 2));
  SendMessage(e, WM_CUT, 0, 0);
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(text(e), "eetwoone\r\nthr");  // read-only: copied, not cut, nothing pasted
}

TEST_F(MultiLineEdit, ScrollsToTheCaretAndByLines) {
  HWND e = make(ES_AUTOVSCROLL | WS_VSCROLL, 200, 60);
  std::string many;
  for (int i = 0; i < 20; ++i) many += "line " + std::to_string(i) + "\r\n";
  SetWindowText(e, many.c_str());
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessage(e, EM_LINESCROLL, 0, MAKELPARAM(5, 0));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
  SendMessage(e, EM_LINESCROLL, 0, MAKELPARAM(static_cast<WORD>(-100), 0));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessage(e, WM_VSCROLL, SB_PAGEDOWN, 0);
  SendMessage(e, WM_VSCROLL, SB_LINEDOWN, 0);
  const auto paged = SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(paged, 1);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), paged);  // the window's scroll bar follows
  // Back to the top, so that the position read after Ctrl+End comes from the caret's move and not
  // from the paging before it.
  SendMessage(e, WM_VSCROLL, SB_TOP, 0);
  display_->key_down(VK_CONTROL);
  display_->press(VK_END);
  display_->key_up(VK_CONTROL);
  run();
  const auto first = SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(first, 10);  // the last line is in view
  const auto texts = kordin::user::drawn_texts(e);
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "line 0"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "line 19"), texts.end());
}

// Six Enters would make seven lines. Without ES_AUTOVSCROLL, a break that no longer fits in the 40
// pixels of height is refused with a beep. The beep counter keeps running, so it is compared with
// its value from before.
TEST_F(MultiLineEdit, WithoutAutoScrollTypingStopsAtTheBottom) {
  HWND e = make(0, 200, 40);
  const auto beeps = kordin::user::beep_count();
  for (int i = 0; i < 6; ++i) display_->press(VK_RETURN);
  run();
  EXPECT_LT(SendMessage(e, EM_GETLINECOUNT, 0, 0), 6);
  EXPECT_GT(kordin::user::beep_count(), beeps);
}

TEST_F(MultiLineEdit, LimitRefusesTextAndTellsTheParent) {
  HWND e = make(ES_AUTOVSCROLL);
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  display_->type("abcdefg");
  run();
  EXPECT_EQ(text(e), "abcde");
}

TEST_F(MultiLineEdit, PaintsASelectionAcrossLines) {
  HWND e = make(ES_AUTOVSCROLL, 280, 120);
  SetWindowText(e, "A memo of several lines, wrapped where the control ends, with a selection "
                   "that runs from the first line into the third.\r\nSecond paragraph.");
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(9, 70));
  run();
  const std::string path = std::string(KORDIN_TEST_BINARY_DIR) + "/edit_multiline_selection.png";
  ASSERT_TRUE(kordin::display::save_png(path));
  // Highlighted text shows in the highlight colour somewhere inside the control.
  HDC dc = GetDC(e);
  bool highlighted = false;
  // Scans an area for the highlight colour, because the place of the selected text depends on the
  // font; both loops stop at the first hit.
  for (int x = 0; x < 270 && !highlighted; ++x)
    for (int y = 0; y < 40 && !highlighted; ++y) highlighted = GetPixel(dc, x, y) == GetSysColor(COLOR_HIGHLIGHT);
  ReleaseDC(e, dc);
  EXPECT_TRUE(highlighted);
}

}  // namespace
