// List boxes: sorting, finding, selection by keys and mouse with their notifications, tab
// stops, the scroll bar of an overflowing box; directory listings (LB_DIR, DlgDirList,
// DlgDirSelect); and GetDIBits reading a bitmap back.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/user/window_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

using kordin::test::Desktop;

// Filled by parent_proc in order of arrival, so a test can compare whole sequences. It outlives
// each test, which is why SetUp empties it.
std::vector<std::pair<int, int>> g_notes;  // (control id, notification)

LRESULT parent_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND) {
    // The control id comes in wparam and the notification code in the high word of lparam, the
    // 16-bit packing of WM_COMMAND.
    g_notes.emplace_back(static_cast<int>(w), HIWORD(l));
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// Gives each test a visible parent window whose procedure records what its list boxes report. The
// boxes are children of parent_, and destroying a parent destroys its children, so list() hands
// out handles that need no clean-up of their own.
class ListBoxes : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    g_notes.clear();
    register_class_once("ListParent", parent_proc);
    parent_ = keep(CreateWindow("ListParent", "Lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400,
                                300, 0, 0, 0, nullptr));
  }
  // The height includes the border, so a little less is left for lines. The default id 7 is the
  // one the notification test expects in g_notes.
  HWND list(DWORD style, int height = 120, int id = 7) {
    return CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, 200, height,
                        parent_, static_cast<HMENU>(id), 0, nullptr);
  }
  static std::string text(HWND l, int i) {
    char buffer[256] = "";
    // LB_GETTEXT is not told the size of the buffer, so a test line must stay below 256
    // characters, its ending null included.
    SendMessage(l, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  static void add(HWND l, const char* s) { SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)); }
  // The item rectangle is in client coordinates, while the display takes screen coordinates for
  // its clicks. The line has to be scrolled into view, or a click at this point misses it.
  POINT line_centre(HWND l, int i) {
    RECT r;
    SendMessage(l, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(l, &p);
    return p;
  }
  HWND parent_ = 0;
};

TEST_F(ListBoxes, SortedAddingFindingAndReading) {
  HWND l = list(LBS_NOTIFY | LBS_SORT);
  // The sorted order is Apple, apricot, banana, pear, and the indices 0 to 3 below count in that
  // order, not in the order of adding.
  for (const char* s : {"pear", "Apple", "banana", "apricot"}) add(l, s);
  ASSERT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(text(l, 0), "Apple");
  EXPECT_EQ(text(l, 1), "apricot");
  EXPECT_EQ(text(l, 3), "pear");
  EXPECT_EQ(SendMessage(l, LB_GETTEXTLEN, 2, 0), 6);
  // A start of -1 searches from the first line. "AP" matches Apple because case is ignored.
  EXPECT_EQ(SendMessage(l, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("AP")), 0);
  EXPECT_EQ(SendMessage(l, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>("ap")), 1);  // after the start
  EXPECT_EQ(SendMessage(l, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("kiwi")), LB_ERR);
  // The exact search compares the whole line, but still ignores case.
  EXPECT_EQ(SendMessage(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("PEAR")), 3);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(l, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessage(l, LB_SETCURSEL, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), LB_ERR);
  SendMessage(l, LB_SETCURSEL, 2, 0);
  EXPECT_TRUE(g_notes.empty()) << "a program's own selection is not notified";
  // The result is the number of lines left. Banana was selected at 2 and moves up to 1 when Apple
  // goes.
  EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 1) << "the selection follows its line";
  EXPECT_EQ(SendMessage(l, LB_GETTEXT, 7, reinterpret_cast<LPARAM>("")), LB_ERR);
  HWND unsorted = list(0);
  for (const char* s : {"b", "a"}) add(unsorted, s);
  EXPECT_EQ(text(unsorted, 0), "b");
  SendMessage(unsorted, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(unsorted, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxes, KeysAndMouseSelectAndNotify) {
  HWND l = list(LBS_NOTIFY, 60);
  for (int i = 0; i < 20; ++i) add(l, ("line " + std::to_string(i)).c_str());
  SetFocus(l);
  display_->press(VK_DOWN);
  display_->press(VK_DOWN);
  kordin::user::pump_messages();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 1);
  display_->press(VK_END);
  kordin::user::pump_messages();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 19);
  EXPECT_GT(SendMessage(l, LB_GETTOPINDEX, 0, 0), 0) << "the end scrolled into view";
  display_->press(VK_HOME);
  kordin::user::pump_messages();
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 0);
  g_notes.clear();
  const POINT second = line_centre(l, 2);
  display_->click(second.x, second.y);
  kordin::user::pump_messages();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
  // A second click at the same point counts as a double click. The selection is already there, so
  // LBN_DBLCLK is expected without another LBN_SELCHANGE.
  display_->click(second.x, second.y);
  kordin::user::pump_messages();
  const std::vector<std::pair<int, int>> wanted{{7, LBN_SELCHANGE}, {7, LBN_DBLCLK}};
  std::vector<std::pair<int, int>> seen;
  // Other notifications, such as those for the focus, may come in between and are left out of the
  // comparison.
  for (const auto& n : g_notes)
    if (n.second == LBN_SELCHANGE || n.second == LBN_DBLCLK) seen.push_back(n);
  EXPECT_EQ(seen, wanted);
  // A click on the lower arrow of the box's scroll bar scrolls one line.
  RECT r;
  GetWindowRect(l, &r);
  display_->click(r.right - 5, r.bottom - 5);
  kordin::user::pump_messages();
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 1);
  // A typed letter goes to the next line beginning with it.
  add(l, "zebra");
  display_->type("z");
  kordin::user::pump_messages();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 20);
}

// The box scrolls with the window's own vertical bar: hidden while the lines fit, shown with a
// range of the lines that can come to the top once they overflow, its thumb dragged to the end.
TEST_F(ListBoxes, TheWindowsScrollBarShowsWhileTheLinesOverflow) {
  HWND l = list(LBS_NOTIFY, 60);
  add(l, "one");
  add(l, "two");
  EXPECT_EQ(GetWindowLong(l, GWL_STYLE) & WS_VSCROLL, 0) << "two lines fit";
  for (int i = 0; i < 20; ++i) add(l, ("line " + std::to_string(i)).c_str());
  ASSERT_NE(GetWindowLong(l, GWL_STYLE) & WS_VSCROLL, 0);
  // At most this many whole lines fit. With a line height of 16, for example, shown is 3, and of
  // the 22 lines number 19 must still be able to come to the top.
  const int shown = 60 / static_cast<int>(SendMessage(l, LB_GETITEMHEIGHT, 0, 0));
  int minimum = -1, maximum = -1;
  GetScrollRange(l, SB_VERT, &minimum, &maximum);
  EXPECT_EQ(minimum, 0);
  EXPECT_GE(maximum, 22 - shown);  // the border takes a little of the height
  RECT window, client;
  GetWindowRect(l, &window);
  GetClientRect(l, &client);
  EXPECT_LE(client.right, window.right - window.left - GetSystemMetrics(SM_CXVSCROLL) + 1)
      << "the lines leave the bar its width";
  UpdateWindow(parent_);
  kordin::user::pump_messages();
  SaveDesktopImage(KORDIN_TEST_BINARY_DIR "/list_box_scroll_bar.png");
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  const int x = window.right - GetSystemMetrics(SM_CXVSCROLL) / 2 - 1;
  // At position 0 the thumb lies directly below the upper arrow, so half an arrow further down
  // hits it. The drag then goes down to the edge of the lower arrow, the end of the thumb's track.
  display_->mouse_down(x, window.top + arrow + arrow / 2);
  display_->move_mouse(x, window.bottom - arrow - 1);
  display_->mouse_up(x, window.bottom - arrow - 1);
  kordin::user::pump_messages();
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), maximum) << "the thumb dragged to the end";
  EXPECT_EQ(GetScrollPos(l, SB_VERT), maximum);
  SendMessage(l, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(GetWindowLong(l, GWL_STYLE) & WS_VSCROLL, 0) << "an empty box hides its bar";
}

TEST_F(ListBoxes, TabStopsAlignColumns) {
  HWND l = list(LBS_USETABSTOPS);
  int stops[] = {52, 66};
  SendMessage(l, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
  // The first columns differ widely in width, so the later ones line up only if the tab stops
  // place them and not the end of the text before.
  add(l, "custno\tC\t10");
  add(l, "a\tN\t5");
  UpdateWindow(parent_);
  kordin::user::pump_messages();
  const kordin::gdi::DrawLog* log = kordin::user::draw_log(l);
  ASSERT_NE(log, nullptr);
  std::vector<int> c_x, ten_x;
  // The positions are taken from the draw log, so the box must have painted first. The size checks
  // below also guard the indexing that follows them.
  for (const auto& rec : log->records()) {
    if (rec.kind != kordin::gdi::DrawKind::kText) continue;
    if (rec.text == "C" || rec.text == "N") c_x.push_back(rec.rect.left);
    if (rec.text == "10" || rec.text == "5") ten_x.push_back(rec.rect.left);
  }
  ASSERT_EQ(c_x.size(), 2u);
  ASSERT_EQ(ten_x.size(), 2u);
  EXPECT_EQ(c_x[0], c_x[1]);
  EXPECT_EQ(ten_x[0], ten_x[1]);
  EXPECT_GT(ten_x[0], c_x[0]);
}

// Works inside a temporary folder made the current directory, because the directory calls list
// relative to it and change it. The controls have the ids 185 (files), 186 (folders) and 183 (path
// label) that the tests pass to DlgDirList.
class DirectoryLists : public ListBoxes {
 protected:
  void SetUp() override {
    ListBoxes::SetUp();
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    old_ = here;
    std::filesystem::create_directories(folder_.path() / "sub" / "deeper");
    // The two text files differ in case to show that a pattern ignores it. The file inner.txt
    // exists only in sub, so listing it proves that the folder was entered.
    for (const char* f : {"a.txt", "B.TXT", "c.dbf", "sub/inner.txt"}) std::ofstream(folder_.file(f)) << "x";
    ASSERT_EQ(chdir(folder_.path().c_str()), 0);
    files_ = list(LBS_SORT, 120, 185);
    folders_ = list(LBS_SORT, 120, 186);
    label_ = CreateWindow("STATIC", "", WS_CHILD, 0, 0, 200, 20, parent_, static_cast<HMENU>(183), 0, nullptr);
  }
  void TearDown() override {
    // The current directory belongs to the whole process, so later tests would otherwise start in
    // this test's folder.
    ASSERT_EQ(chdir(old_.c_str()), 0);
    ListBoxes::TearDown();
  }
  std::vector<std::string> lines(HWND l) {
    std::vector<std::string> out;
    for (int i = 0; i < SendMessage(l, LB_GETCOUNT, 0, 0); ++i) out.push_back(text(l, i));
    return out;
  }
  kordin::testing::TempFolder folder_;
  std::string old_;
  HWND files_ = 0, folders_ = 0, label_ = 0;
};

TEST_F(DirectoryLists, FilesFoldersAndDrives) {
  // The pattern has to be a writable array, since DlgDirList writes the part without the folder
  // back into it.
  char spec[128] = "*.TXT";
  ASSERT_TRUE(DlgDirList(parent_, spec, 185, 183, 0));
  EXPECT_STREQ(spec, "*.TXT");
  EXPECT_EQ(lines(files_), (std::vector<std::string>{"a.txt", "B.TXT"}));
  char all[128] = "*.*";
  ASSERT_TRUE(DlgDirList(parent_, all, 186, 183, DDL_EXCLUSIVE | DDL_DIRECTORY | DDL_DRIVES));
  const std::vector<std::string> shown = lines(folders_);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "[sub]"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "[..]"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "[-/-]"), shown.end());
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "c.dbf"), shown.end()) << "exclusive: no files";
  char label[256];
  GetWindowText(label_, label, sizeof label);
  // The current directory is reported with symbolic links resolved, so the temporary path is
  // brought to the same form.
  EXPECT_EQ(std::filesystem::path(label), std::filesystem::canonical(folder_.path()));

  // Choosing a folder and listing from it changes the current directory.
  SendMessage(folders_, LB_SETCURSEL,
              SendMessage(folders_, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("[sub]")), 0);
  char chosen[128];
  // TRUE means a folder or a drive. The brackets are dropped and a slash is added, so "[sub]"
  // gives "sub/" and a pattern can be appended directly.
  EXPECT_TRUE(DlgDirSelect(parent_, chosen, 186));
  EXPECT_STREQ(chosen, "sub/");
  std::string next = std::string(chosen) + "*.TXT";
  char spec2[128];
  std::strcpy(spec2, next.c_str());
  ASSERT_TRUE(DlgDirList(parent_, spec2, 185, 183, 0));
  EXPECT_STREQ(spec2, "*.TXT");
  EXPECT_EQ(lines(files_), (std::vector<std::string>{"inner.txt"}));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder_.path() / "sub"));
  // A bare folder name lists everything in it; a folder that is not there changes nothing.
  char bare[128] = "deeper";
  EXPECT_TRUE(DlgDirList(parent_, bare, 185, 0, 0));
  EXPECT_STREQ(bare, "*.*");
  char missing[128] = "nowhere\\*.TXT";
  EXPECT_FALSE(DlgDirList(parent_, missing, 185, 0, 0));
  EXPECT_STREQ(missing, "nowhere\\*.TXT");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder_.path() / "sub" / "deeper"));

  // A file entry is no folder; a drive entry gives its path.
  SendMessage(files_, LB_RESETCONTENT, 0, 0);
  // This box sorts, and the selections below rely on inner.txt coming before the drive entry.
  add(files_, "inner.txt");
  add(files_, "[-/-]");
  SendMessage(files_, LB_SETCURSEL, 0, 0);
  // The name is copied even when the result is FALSE, so the result alone tells a file from a
  // folder.
  EXPECT_FALSE(DlgDirSelect(parent_, chosen, 185));
  EXPECT_STREQ(chosen, "inner.txt");
  SendMessage(files_, LB_SETCURSEL, 1, 0);
  EXPECT_TRUE(DlgDirSelect(parent_, chosen, 185));
  EXPECT_STREQ(chosen, "/");
}

TEST(GetDIBits, ReadsABitmapBackAtItsOwnDepth) {
  // A 3 x 2 picture of 24-bit pixels, bottom row first.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  // Each pixel is stored as blue, green, red, and rows are padded to a multiple of four bytes: 3
  // pixels take 9 bytes, padded to 12. Two rows make the 24 bytes expected in biSizeImage.
  const unsigned char pixels[2][12] = {{0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0},
                                       {255, 255, 255, 0, 0, 0, 10, 20, 30, 0, 0, 0}};
  HDC screen = GetDC(0);
  HBITMAP bitmap = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, pixels, &info, DIB_RGB_COLORS);
  ASSERT_NE(bitmap, 0);
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // Without a buffer and with a bit count of 0, the call only fills in the header. The next call
  // reads the pixels with that same header.
  EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, nullptr, &header, DIB_RGB_COLORS), 2);
  EXPECT_EQ(header.bmiHeader.biWidth, 3);
  EXPECT_EQ(header.bmiHeader.biBitCount, 24);
  EXPECT_EQ(header.bmiHeader.biSizeImage, 24u);
  unsigned char back[2][12] = {};
  EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, back, &header, DIB_RGB_COLORS), 2);
  // The padding is compared too, which works because it is zero in pixels and back starts out
  // zeroed.
  EXPECT_EQ(0, std::memcmp(back, pixels, sizeof back));
  // Asking for a depth other than the bitmap's own 24 bits is expected to give no rows, not a
  // conversion.
  header.bmiHeader.biBitCount = 8;
  EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, back, &header, DIB_RGB_COLORS), 0);
  DeleteObject(bitmap);
  ReleaseDC(0, screen);
}

}  // namespace
