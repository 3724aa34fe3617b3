// The control browse: a host's child window turned into a browse, steered by KDCTLBROWSEMSG,
// telling the host of bar moves with WM_KEYDOWN 4 and showing each record's memo in a
// companion window.
#include <string>
#include <vector>

#include "browse/browse_range.h"
#include "browse/browse_windows.h"
#include "browse/control_browse.h"
#include "tests/browse/browse_fixture.h"
#include "engine/error_numbers.h"
#include "kordin.h"
#include "memo/memo_file.h"

namespace kordin::testing {
namespace {

using browse::RowEntry;
using browse::WindowRecord;

// Drives a host's child window as a browse and checks what comes back through four channels:
// return codes, the record under the bar, the companion window's text and the messages the host's
// own procedure receives. Each test builds the ten-record table first, opens the browse on work
// area 1 with KDCTLBROWSE, then steers it with key messages or KDCTLBROWSEMSG codes. Code 3 is
// asked after most steps because it answers with the bar's record. The two vectors here are
// globals since a window procedure has no access to the fixture, so SetUp has to empty them for
// every test.
std::vector<WPARAM> g_host_keys, g_host_chars;

// Notes the key or character before passing the message to DefWindowProc, so windows of this class
// otherwise behave normally. The form uses the same class, so keys sent to it would land in the
// same vectors. The function's address also serves to prove that a release puts the window
// procedure back.
LRESULT host_child_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN) g_host_keys.push_back(wparam);
  if (message == WM_CHAR) g_host_chars.push_back(wparam);
  return DefWindowProc(window, message, wparam, lparam);
}

class ControlBrowseTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    display::use_headless();
    g_host_keys.clear();
    g_host_chars.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = host_child_proc;
    wc.lpszClassName = "HostChild";
    // Windows turns two quick clicks into a double-click message only for classes with this style.
    wc.style = CS_DBLCLKS;
    RegisterClass(&wc);
    form_ = CreateWindow("HostChild", "Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 400, 0, 0, 0, nullptr);
    grid_ = CreateWindow("HostChild", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 400, 200, form_, 0, 0, nullptr);
    memo_ = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 420, 10, 200, 200, form_, 0, 0, nullptr);
  }
  void TearDown() override {
    // Destroying the form destroys its children grid_ and memo_ as well. It must come first,
    // because a class cannot be unregistered while one of its windows exists.
    DestroyWindow(form_);
    UnregisterClass("HostChild", 0);
    BrowseTest::TearDown();
  }

  // NAME C10 and NOTES M: ten records, the memo "note n" on every odd one.
  void notes() {
    DbfBuilder builder({{"NAME", 'C', 10}, {"NOTES", 'M', 10}});
    // This version byte marks a table that has a memo file, which is why a .dbt with the same base
    // name is written below, before the table is opened.
    builder.version(0x83);
    for (int i = 1; i <= 10; ++i) builder.record({"NAME" + std::to_string(i), ""});
    const std::string path = file("notes.dbf");
    builder.write(path);
    const std::string header = memo::new_memo_header("NOTES");
    write_file(file("notes.dbt"), std::vector<uint8_t>(header.begin(), header.end()));
    ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
    // Stepping by two fills records 1, 3, 5, 7 and 9, so a move of one record goes from a memo to
    // an empty one or back.
    for (int i = 1; i <= 10; i += 2) {
      KDGO(i);
      ASSERT_EQ(KDREPLMEMO("NOTES", ("note " + std::to_string(i)).c_str()), -1);
      KDWRITE();
    }
  }
  std::string memo_text() {
    char text[64] = {};
    GetWindowText(memo_, text, sizeof text);
    return text;
  }
  // Dereferences the lookup without a null test, so call it only while grid_ is a browse. After
  // code 11 or DestroyWindow the lookup gives null.
  WindowRecord& record() { return *browse::find_record(grid_); }

  HWND form_ = 0, grid_ = 0, memo_ = 0;
};

TEST_F(ControlBrowseTest, DownMovesTheBarTellsTheHostAndShowsTheMemo) {
  notes();
  ASSERT_EQ(KDCTLBROWSE(grid_, 1, 0, 0, 0, memo_, "NOTES"), -1);
  // A window that is already a browse is refused with 0, and the first browse carries on.
  EXPECT_EQ(KDCTLBROWSE(grid_, 1, 0, 0, 0, 0, nullptr), 0);
  UpdateWindow(grid_);
  EXPECT_EQ(memo_text(), "note 1");
  SendMessage(grid_, WM_KEYDOWN, VK_DOWN, 0);
  // The host is sent the move key, not VK_DOWN: it learns that the bar moved rather than which key
  // was pressed.
  EXPECT_EQ(g_host_keys, std::vector<WPARAM>{browse::kHostMoveKey});
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 3, 0), 2);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 4, 0), 1);
  // Record 2 has no memo, so the companion has to be emptied; "note 1" must not stay behind.
  EXPECT_EQ(memo_text(), "");
  SendMessage(grid_, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(memo_text(), "note 3");
  SendMessage(grid_, WM_KEYDOWN, VK_DELETE, 0);  // not a browse key: the host has it
  EXPECT_EQ(g_host_keys, (std::vector<WPARAM>{4, 4, VK_DELETE}));
  char caption[32] = {};
  GetWindowText(grid_, caption, sizeof caption);
  EXPECT_EQ(std::string(caption), "");
  DestroyWindow(grid_);  // without a release: nothing of it is left behind
  EXPECT_EQ(browse::find_control(grid_), nullptr);
  EXPECT_EQ(browse::find_record(grid_), nullptr);
}

TEST_F(ControlBrowseTest, CodesSearchSeekAndReleaseTheWindow) {
  notes();
  // Character keys sort as text: NAME1, NAME10, NAME2, NAME3 and so on. The record numbers
  // expected below follow from this order.
  ASSERT_GE(KDCREATENTX(file("names.ntx").c_str(), "NAME"), 0);
  ASSERT_EQ(KDCTLBROWSE(grid_, 1, 1, 0, 0, 0, nullptr), -1);
  // 5 + 65 = 70 characters, of which the window's search text keeps the first 64. The search finds
  // nothing and raises an error, yet the code still answers -1.
  const std::string long_text = "name7" + std::string(65, 'x');
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 8, reinterpret_cast<intptr_t>(long_text.c_str())), -1);
  EXPECT_EQ(std::string(record().search_text), long_text.substr(0, 64));
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrSearchNotFound});
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 8, reinterpret_cast<intptr_t>("NAME7")), -1);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 3, 0), 7);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 10, reinterpret_cast<intptr_t>("NAME1")), -1);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 3, 0), 1);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 14, 1), 0);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 3, 0), 10);  // NAME10 sorts after NAME1
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 11, 0), -1);
  EXPECT_EQ(browse::find_record(grid_), nullptr);
  // After the release the window has the host's procedure again, so the arrow key below arrives as
  // VK_DOWN and not as the move key. The vector is cleared first to keep earlier moves out of the
  // comparison.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLong(grid_, GWL_WNDPROC)), host_child_proc);
  g_host_keys.clear();
  SendMessage(grid_, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(g_host_keys, std::vector<WPARAM>{VK_DOWN});
  // A released window can be made a browse a second time.
  EXPECT_EQ(KDCTLBROWSE(grid_, 1, 1, 0, 0, 0, nullptr), -1);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 11, 0), -1);
}

TEST_F(ControlBrowseTest, TypingAndDoubleClicksReachTheHostAsItExpectsThem) {
  notes();
  ASSERT_GE(KDCREATENTX(file("names.ntx").c_str(), "NAME"), 0);
  ASSERT_EQ(KDCTLBROWSE(grid_, 1, 1, 0, 0, 0, nullptr), -1);
  SendMessage(grid_, WM_CHAR, 'n', 0);
  SendMessage(grid_, WM_CHAR, 'a', 0);
  SendMessage(grid_, WM_CHAR, 27, 0);
  // The letters were sent in lower case and are kept in upper case, and the 27 leaves the
  // collected text alone. The host sees 0 in place of each letter the browse used, but gets the 27
  // unchanged.
  EXPECT_EQ(std::string(record().quick_search), "NA");
  // Code 12 takes a window handle as its value and puts the quick search text there. This browse
  // was opened without a companion, so memo_ gets its text from this call alone.
  KDCTLBROWSEMSG(grid_, 12, memo_);
  EXPECT_EQ(memo_text(), "NA");
  EXPECT_EQ(g_host_chars, (std::vector<WPARAM>{0, 0, 27}));
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 13, 5), 0);  // NAME5 is on the page
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 3, 0), 5);
  UpdateWindow(grid_);  // the rows know their places once painted
  const RowEntry& row = record().rows[2];
  SendMessage(grid_, WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, row.top + 2));
  EXPECT_EQ(g_host_chars.back(), static_cast<WPARAM>(13));  // a double click is Enter
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 0, 99), 0);                // no such record
  ASSERT_GE(record().rows_per_page, 10);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 0, 9), -1);  // all ten fit: the page starts at the top again
  EXPECT_EQ(record().rows[0].record, 1);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 3, 0), 9);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 11, 0), -1);
}

TEST_F(ControlBrowseTest, ShowingARecordFillsFromTheTopWhenAllFitAndElseFromIt) {
  notes();
  ASSERT_EQ(KDCTLBROWSE(grid_, 1, 0, 0, 0, 0, nullptr), -1);
  ASSERT_GE(record().rows_per_page, 10);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 0, 7), -1);
  EXPECT_EQ(record().rows[0].record, 1);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 3, 0), 7);
  // The lower height leaves room for fewer than ten rows, which switches code 0 to its other case:
  // the page now starts at the record asked for instead of at record 1.
  MoveWindow(grid_, 10, 10, 400, 90, TRUE);
  ASSERT_LT(record().rows_per_page, 10);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 0, 7), -1);
  EXPECT_EQ(record().rows[0].record, 7);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 3, 0), 7);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 11, 0), -1);
}

TEST_F(ControlBrowseTest, QuickSeekWithTheWindowsOwnFilterMovesOnToARecordItShows) {
  notes();
  ASSERT_GE(KDCREATENTX(file("names.ntx").c_str(), "NAME"), 0);
  ASSERT_EQ(KDCTLBROWSE(grid_, 1, 1, 0, 0, 0, nullptr), -1);
  ASSERT_EQ(KDCTLBROWSEMSG(grid_, 2, reinterpret_cast<intptr_t>("NAME <> 'NAME3'")), -1);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 10, reinterpret_cast<intptr_t>("NAME3")), -1);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 3, 0), 4);  // hidden NAME3: on to NAME4
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 10, reinterpret_cast<intptr_t>("NAME2")), -1);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 3, 0), 2);
  // No key is at or after ZZZ, so the seek answers 0 and the bar stays on record 2.
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 10, reinterpret_cast<intptr_t>("ZZZ")), 0);  // past the last key
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 3, 0), 2);
  EXPECT_EQ(browse::area_of(record()).filter, nullptr);  // the window's filter stood for the seek only
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 11, 0), -1);
}

// A 4-bit bitmap file, 32 x 60 pixels, every pixel colour 1: pure red.
std::vector<uint8_t> red_bitmap() {
  // 1078 bytes = 14 file header + 40 info header + 64 palette (16 colours of 4 bytes) + 960
  // pixels.
  std::vector<uint8_t> bmp(1078, 0);
  // Writes the value low byte first, as the format requires: 1078 is 0x436 and is stored as 36 04
  // 00 00.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, 1078);
  put32(10, 14 + 40 + 64);
  put32(14, 40);
  put32(18, 32);
  put32(22, 60);
  bmp[26] = 1;
  bmp[28] = 4;
  // A row of 32 pixels at 4 bits is 16 bytes, already a multiple of four and so without padding;
  // 60 rows make 960.
  put32(34, 960);
  bmp[54 + 4 + 2] = 0xFF;  // colour 1: blue 0, green 0, red 255
  // Pixels start at 14 + 40 + 64 = 118. Each byte holds two of them, so 0x11 is colour 1 twice.
  for (size_t i = 118; i < bmp.size(); ++i) bmp[i] = 0x11;
  return bmp;
}

TEST_F(ControlBrowseTest, APictureMemoResizesTheMemoWindowAndIsDrawnInIt) {
  notes();
  write_file(file("red.bmp"), red_bitmap());
  // Record 2 is one of those left without a text memo, and a single Down from record 1 reaches it.
  KDGO(2);
  ASSERT_EQ(KDPICTUREIMPORT(file("red.bmp").c_str(), "NOTES"), -1);
  KDWRITE();
  ASSERT_EQ(KDCTLBROWSE(grid_, 1, 0, 0, 0, memo_, "NOTES"), -1);
  UpdateWindow(grid_);
  SendMessage(grid_, WM_KEYDOWN, VK_DOWN, 0);
  RECT client;
  GetClientRect(memo_, &client);
  // The companion was created 200 by 200; its client area now has exactly the picture's size.
  EXPECT_EQ(client.right, 32);
  EXPECT_EQ(client.bottom, 60);
  HDC dc = GetDC(memo_);
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 0, 0));
  ReleaseDC(memo_, dc);
  EXPECT_EQ(KDCTLBROWSEMSG(grid_, 11, 0), -1);
}

TEST_F(ControlBrowseTest, RefusalsOfKdCtlBrowse) {
  notes();
  EXPECT_EQ(KDCTLBROWSE(grid_, 0, 0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(KDCTLBROWSE(0, 1, 0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(KDCTLBROWSE(grid_, 1, 0, 0, 0, memo_, "NAME"), 0);
  // Three refusals but two errors: the call with a null window returns 0 without raising one.
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrInvalidDbfArea, engine::kErrNotMemoField}));
  EXPECT_EQ(browse::find_control(grid_), nullptr);
}

}  // namespace
}  // namespace kordin::testing
