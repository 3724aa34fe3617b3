// Printers from the profile, the Printer Select dialog, the print job with its cancel dialog,
// memo text and picture printing, read back from the PDF the job wrote.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "tests/engine/engine_fixture.h"
#include "kordin.h"
#include "memo/memo_file.h"
#include "platform/display/display.h"
#include "platform/display/headless_display.h"
#include "platform/user/resources.h"
#include "platform/user/windows.h"
#include "print/memo_print.h"
#include "print/picture_print.h"
#include "print/print_job.h"
#include "print/printer_select.h"
#include "tests/print/print_support.h"
#include "tests/support/services.h"

namespace {

using namespace kordin;
using kordin::testing::DbfBuilder;
using kordin::testing::EngineTest;
using kordin::testing::write_file;

// Runs the printing calls on a headless display, with the printers set up through the devices and
// windows sections of the profile, and checks return values, message boxes and the PDF written. A
// dialog keeps its caller waiting, so a test installs an idle hook before the call; the hook reads
// the active window and sends the answers while the call is still running. The memo tests supply
// their text through a window procedure that shares g_lines with the test, which is why SetUp
// resets it. The PDF is read back with poppler, and those tests skip when it is not installed.
class PrintTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    display::use_headless();
    display::set_idle_hook(nullptr);
    setenv("KORDIN_SPOOL", spool().c_str(), 1);
  }
  void TearDown() override {
    // The hooks capture the fixture or a test's local variables by reference, so none may stay
    // installed once the test is over.
    display::set_idle_hook(nullptr);
    unsetenv("KORDIN_SPOOL");
    EngineTest::TearDown();
  }
  std::string spool() const { return file("spool"); }
  static std::string str(KDSTR s) { return reinterpret_cast<const char*>(s); }
  // The texts of the error message boxes shown from now on (each answered with OK).
  void watch_message_boxes() {
    display::set_idle_hook([this] {
      HWND box = GetActiveWindow();
      char caption[64] = "";
      GetWindowText(box, caption, sizeof caption);
      // The hook runs for whatever window is active, so other windows, such as the cancel dialog,
      // must pass through untouched.
      if (std::string(caption) != "Kordin Error") return;
      std::string text;
      // The text of each child window is joined with '|', so a test can search one string without
      // knowing which control holds the number and which the message.
      for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char t[256] = "";
        GetWindowText(c, t, sizeof t);
        text += t;
        text += '|';
      }
      // Recorded before OK is sent, since the answer closes the box and its texts go with it.
      boxes_.push_back(text);
      SendMessage(box, WM_COMMAND, IDOK, 0);
    });
  }
  std::vector<std::string> boxes_;
  std::string profile_text() {
    std::ifstream in(file("win.ini"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(PrintTest, PrintersFromTheProfile) {
  // On first use the PDF printer is installed as the default.
  EXPECT_EQ(str(KDPRINTERDEFAULT()), "PDF Printer,KDPDF,FILE:");
  EXPECT_EQ(str(KDPRINTERENUM(1)), "PDF Printer,KDPDF,FILE:");
  WriteProfileString("devices", "Office Laser", "KDSPOOL,office,LPT2:");
  // The numbering runs over ports, not printers: the two ports after KDSPOOL make Office Laser
  // both 2 and 3. Number 4 is past the end and gives a single space, as do 0 and negative numbers.
  EXPECT_EQ(str(KDPRINTERENUM(2)), "Office Laser,KDSPOOL,office");
  EXPECT_EQ(str(KDPRINTERENUM(3)), "Office Laser,KDSPOOL,LPT2:");
  EXPECT_EQ(str(KDPRINTERENUM(4)), " ");
  EXPECT_EQ(str(KDPRINTERENUM(0)), " ");
  EXPECT_EQ(str(KDPRINTERENUM(-1)), " ");

  // The current default in other letters: nothing is written.
  struct stat before{}, after{};
  // The inode is compared as well as the text, because replacing the file with an identical copy
  // would leave the text the same.
  ASSERT_EQ(stat(file("win.ini").c_str(), &before), 0);
  const std::string text = profile_text();
  EXPECT_EQ(KDPRINTERSELECT("pdf printer,kdpdf,file:"), -1);
  ASSERT_EQ(stat(file("win.ini").c_str(), &after), 0);
  EXPECT_EQ(profile_text(), text);
  EXPECT_EQ(before.st_ino, after.st_ino) << "the profile was rewritten";
  EXPECT_EQ(KDPRINTERSELECT("Nobody,KDPDF,FILE:"), 0);
  EXPECT_EQ(profile_text(), text);
  // The match ignores case, but the default is stored as the devices section spells it, not as the
  // caller typed it.
  EXPECT_EQ(KDPRINTERSELECT("office laser,kdspool,lpt2:"), -1);
  EXPECT_EQ(str(KDPRINTERDEFAULT()), "Office Laser,KDSPOOL,LPT2:");
}

TEST_F(PrintTest, OnePrinterOnTwoPorts) {
  WriteProfileString("devices", "Laser", "KDPDF,LPT1:,FILE:");
  WriteProfileString("windows", "device", "Laser,KDPDF,LPT1:");
  EXPECT_EQ(str(KDPRINTERENUM(1)), "Laser,KDPDF,LPT1:");
  EXPECT_EQ(str(KDPRINTERENUM(2)), "Laser,KDPDF,FILE:");
  EXPECT_EQ(str(KDPRINTERENUM(3)), " ");
}

TEST_F(PrintTest, PrinterSelectDialog) {
  WriteProfileString("devices", "Laser", "KDPDF,LPT1:,FILE:");
  WriteProfileString("devices", "Gone", "NODRIVER,LPT3:");
  WriteProfileString("windows", "device", "Laser,KDPDF,FILE:");
  EXPECT_EQ(print::printer_select_template(0), 5u);
  EXPECT_EQ(print::printer_select_template(3), 406u);
  EXPECT_EQ(print::printer_select_template(4), 5u);
  for (UINT number : {5u, 406u, 426u, 446u, 466u, 476u}) {
    const rc::DialogTemplate* t = user::find_dialog(number);
    ASSERT_NE(t, nullptr) << number;
    std::vector<int> ids;
    for (const auto& c : t->controls) ids.push_back(c.id);
    // The vector comparison fixes the order of the controls too, not just which ids are present.
    EXPECT_EQ(ids, (std::vector<int>{101, 103, 1, 2, 102})) << number;
  }
  std::vector<std::string> entries;
  int selected = -1;
  // The hook is called again and again while the dialog is open; step makes each of the two
  // answers happen once and in order.
  int step = 0;
  display::set_idle_hook([&] {
    HWND dialog = GetActiveWindow();
    if (!dialog || !GetDlgItem(dialog, 103)) return;
    if (step == 0) {
      HWND list = GetDlgItem(dialog, 103);
      for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        char text[128];
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
      }
      selected = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
      SaveDesktopImage(KORDIN_TEST_BINARY_DIR "/printer_select.png");
      // A printer whose driver is not there: 290, and the dialog stays.
      SendMessage(list, LB_SETCURSEL, SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                  reinterpret_cast<LPARAM>("Gone")), 0);
      SendMessage(dialog, WM_COMMAND, 1, 0);
      step = 1;
    } else if (step == 1) {
      // Entry 1 is "Laser on FILE:", whose driver exists, so this OK closes the dialog and lets
      // KDSETUPPRINTER return.
      SendDlgItemMessage(dialog, 103, LB_SETCURSEL, 1, 0);
      SendMessage(dialog, WM_COMMAND, 1, 0);
      step = 2;
    }
  });
  KDSETUPPRINTER(0);
  EXPECT_EQ(entries, (std::vector<std::string>{"Laser on LPT1:", "Laser on FILE:", "Gone on LPT3:"}));
  // The default names the FILE: port, so the second Laser entry is expected; matching by printer
  // name alone would give 0.
  EXPECT_EQ(selected, 1) << "the default printer is chosen";
  // A single 290 shows that the first OK was refused and the second accepted.
  EXPECT_EQ(errors(), (std::vector<int>{290}));
  EXPECT_EQ(step, 2);
  EXPECT_EQ(print::printer_selection().name, "Laser");
  EXPECT_EQ(print::printer_selection().port, "FILE:");
  EXPECT_EQ(print::printer_selection().driver_file, "KDPDF.DRV");
  EXPECT_EQ(print::printer_selection().device_mode.size(), sizeof(DEVMODE));
  EXPECT_EQ(str(KDPRINTERDEFAULT()), "Laser,KDPDF,FILE:") << "OK does not change the default printer";
}

TEST_F(PrintTest, CancelDialogsInEveryLanguage) {
  // Each row holds the template name, the caption, the text control, the button and the document
  // name, in that order; the checks below use these positions. The accented letter is written as
  // its two UTF-8 bytes.
  const std::map<int, std::vector<std::string>> wanted{
      {0, {"PRINTDLGBOX", "Print", "Cancel Print Job", "Cancel", "Kordin Print"}},
      {3, {"FPRINTDLGBOX", "Impression", "Annuler l'impression", "Annuler", "Impression Kordin"}},
      {4, {"GPRINTDLGBOX", "Drucken", "Druckauftrag abbrechen", "Abbrechen", "Kordin Drucken"}},
      {5, {"IPRINTDLGBOX", "Stampa", "Interrompe Stampa", "Interrompi", "Stampa Kordin"}},
      {6, {"DPRINTDLGBOX", "Drukken", "Annuleer Drukopdracht", "Annuleren", "Kordin Drukken"}},
      {7, {"SPPRINTDLGBOX", "Imprimir", "Cancelar proceso de impresi\xc3\xb3n", "Cancele", "Imprimir Kordin"}},
  };
  for (const auto& [language, w] : wanted) {
    EXPECT_EQ(print::cancel_dialog_template(language), w[0]);
    EXPECT_EQ(print::document_name(language), w[4]);
    const rc::DialogTemplate* t = user::find_dialog(w[0]);
    ASSERT_NE(t, nullptr) << w[0];
    EXPECT_EQ(t->caption, w[1]);
    ASSERT_EQ(t->controls.size(), 2u);
    EXPECT_EQ(t->controls[0].text, w[2]);
    // Id 2 is the command lines_proc posts to the dialog to stand in for a press of this button.
    EXPECT_EQ(t->controls[1].id, 2);
    EXPECT_EQ(t->controls[1].text, w[3]);
  }
}

// An EDIT control's line protocol over fixed lines (and the length of their text); it counts
// the lines asked for.
struct Lines {
  std::vector<std::string> lines;
  int asked = 0;
  int cancel_at = -1;  // the line at which the user presses Cancel
  bool close_greyed = false;
};
Lines g_lines;

LRESULT lines_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == EM_GETLINECOUNT) return static_cast<LRESULT>(g_lines.lines.size());
  if (m == WM_GETTEXTLENGTH) {
    size_t length = 0;
    for (const std::string& line : g_lines.lines) length += line.size() + 2;
    return static_cast<LRESULT>(length);
  }
  if (m == EM_GETLINE) {
    ++g_lines.asked;
    if (static_cast<int>(w) == g_lines.cancel_at) {
      const UINT close = GetMenuState(GetSystemMenu(print::cancel_dialog(), FALSE), SC_CLOSE, MF_BYCOMMAND);
      g_lines.close_greyed = (close & MF_GRAYED) != 0;
      PostMessage(print::cancel_dialog(), WM_COMMAND, 2, 0);
    }
    auto* buffer = reinterpret_cast<char*>(l);
    const int size = static_cast<unsigned char>(buffer[0]) | static_cast<unsigned char>(buffer[1]) << 8;
    const std::string& t = g_lines.lines[w];
    const int n = std::min(size, static_cast<int>(t.size()));
    t.copy(buffer, static_cast<size_t>(n));
    return n;
  }
  return DefWindowProc(h, m, w, l);
}

class MemoPrint : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    // SetUp runs for each test but the window class outlives them, so it is registered once per
    // process.
    static bool registered = false;
    if (!registered) {
      WNDCLASS wc{};
      wc.lpfnWndProc = lines_proc;
      wc.lpszClassName = "TestLines";
      RegisterClass(&wc);
      registered = true;
    }
    g_lines = Lines{};
    owner_ = CreateWindow("STATIC", "Memo", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    // A child of owner_, so destroying the owner in TearDown destroys this window too.
    edit_ = CreateWindow("TestLines", "", WS_CHILD, 0, 0, 10, 10, owner_, 0, 0, nullptr);
    WriteProfileString("devices", "PDF Printer", "KDPDF,FILE:");
    // The port part of the device entry is a file path here, and the finished PDF is expected at
    // that path.
    WriteProfileString("windows", "device", ("PDF Printer,KDPDF," + file("memo.pdf")).c_str());
  }
  void TearDown() override {
    DestroyWindow(owner_);
    PrintTest::TearDown();
  }
  HWND owner_ = 0, edit_ = 0;
};

// A memo without text prints nothing: no print job, no document in the spool, though the EDIT
// control counts its empty text as one line.
TEST_F(MemoPrint, NoLinesPrintNothing) {
  const HWND empty = CreateWindow("EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 100, 100, owner_, 0, 0, nullptr);
  ASSERT_EQ(SendMessage(empty, EM_GETLINECOUNT, 0, 0), 1);
  for (const HWND edit : {edit_, empty}) {
    EXPECT_EQ(print::print_memo_text(0, owner_, edit), 0);
    EXPECT_FALSE(std::filesystem::exists(file("memo.pdf")));
    EXPECT_FALSE(std::filesystem::exists(spool()) && !std::filesystem::is_empty(spool()));
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(MemoPrint, LinesArePrintedAndLongOnesCutAtThePrintableWidth) {
  KORDIN_REQUIRE_SERVICE("poppler", kordin::testing::have_poppler(), "poppler-utils is not installed");
  std::string long_line;
  for (int i = 0; i < 20; ++i) long_line += "0123456789";
  g_lines.lines = {"First line of the memo", long_line, "", "Last line"};
  EXPECT_EQ(print::print_memo_text(0, owner_, edit_), 0);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(print::cancel_dialog(), 0);
  ASSERT_EQ(kordin::testing::page_count(file("memo.pdf")), 1);
  const std::string text = kordin::testing::page_text(file("memo.pdf"), 1);
  EXPECT_NE(text.find("First line of the memo"), std::string::npos) << text;
  EXPECT_NE(text.find("Last line"), std::string::npos);
  // 2400 dots at 25 per character: 96 characters.
  HDC dc = CreateDC("KDPDF", "PDF Printer", "FILE:", nullptr);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  const size_t per_line = static_cast<size_t>(2400 / tm.tmAveCharWidth);
  DeleteDC(dc);
  EXPECT_NE(text.find(long_line.substr(0, per_line) + "\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(long_line.substr(0, per_line + 1)), std::string::npos);
}

TEST_F(MemoPrint, CancelStopsAfterThePageAndReports2120) {
  for (int i = 0; i < 200; ++i) g_lines.lines.push_back("line " + std::to_string(i));
  g_lines.cancel_at = 3;
  watch_message_boxes();
  EXPECT_EQ(print::print_memo_text(0, owner_, edit_), 0);
  HDC dc = CreateDC("KDPDF", "PDF Printer", "FILE:", nullptr);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  // The printable height in dots divided by the line pitch; a last line that fits only partly is
  // not counted.
  const int per_page = 3150 / (tm.tmHeight + tm.tmExternalLeading);
  DeleteDC(dc);
  EXPECT_EQ(g_lines.asked, per_page) << "the first page is finished, no line of the second is asked for";
  EXPECT_TRUE(g_lines.close_greyed) << "the cancel dialog cannot be closed from its system menu";
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("2120"), std::string::npos) << boxes_[0];
  EXPECT_NE(boxes_[0].find("User aborted print"), std::string::npos) << boxes_[0];
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(print::cancel_dialog(), 0);
  EXPECT_FALSE(std::filesystem::exists(file("memo.pdf"))) << "a cancelled document is not delivered";
}

TEST_F(MemoPrint, NoPrinterMeansOneAndNoMessage) {
  g_lines.lines = {"x"};
  // With no commas the entry yields neither driver nor port, so printing cannot start. The caller
  // learns this from the return value 1 alone.
  WriteProfileString("windows", "device", "Broken");
  EXPECT_EQ(print::print_memo_text(0, owner_, edit_), 1);
  EXPECT_TRUE(errors().empty());
}

TEST(PicturePlacement, ScaledIntoHalfInchMargins) {
  struct Case {
    int w, h;
    RECT place;
  };
  // At 300 dpi a half inch is 150 dots, so a 2400 x 3150 area leaves 2100 x 2850. A 100 x 50
  // picture could grow 21 times across and 57 times down; the smaller factor gives 2100 x 1050,
  // ending at (2250, 1200). A 50 x 100 picture is held to 28.5 by the height, giving 1425 x 2850.
  // The last case shrinks by 0.95.
  for (const Case& c : {Case{100, 50, {150, 150, 2250, 1200}},
                        Case{50, 100, {150, 150, 150 + 1425, 150 + 2850}},  // the height limits
                        Case{2100, 3000, {150, 150, 150 + 1995, 150 + 2850}}}) {
    const RECT r = print::picture_placement(c.w, c.h, 2400, 3150, 300, 300);
    EXPECT_EQ(r.left, c.place.left);
    EXPECT_EQ(r.top, c.place.top);
    EXPECT_EQ(r.right, c.place.right) << c.w << "x" << c.h;
    EXPECT_EQ(r.bottom, c.place.bottom) << c.w << "x" << c.h;
  }
}

// A 100 x 50 BMP file of 24-bit pixels, all black.
std::vector<uint8_t> black_bitmap() {
  // 100 pixels of three bytes make 300, already a multiple of four, so the rows need no padding.
  const uint32_t stride = 300, bits = stride * 50;
  // The two headers take 14 + 40 = 54 bytes. Zero bytes serve as black pixels and as the header
  // fields not set below.
  std::vector<uint8_t> bmp(54 + bits, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    // BMP numbers are stored low byte first: the file size 15054 becomes CE 3A 00 00.
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, 100);
  put32(22, 50);
  // The plane count and the bits per pixel are 16-bit fields, but both values fit in the low byte
  // and the high byte is already zero.
  bmp[26] = 1;
  bmp[28] = 24;
  return bmp;
}

TEST_F(PrintTest, APictureFillsThePageWidthInsideHalfInchMargins) {
  KORDIN_REQUIRE_SERVICE("poppler", kordin::testing::have_poppler(), "poppler-utils is not installed");
  DbfBuilder builder({{"NAME", 'C', 10}, {"PHOTO", 'M', 10}});
  builder.version(0x83);
  builder.record({"ONE", ""});
  builder.write(file("pics.dbf"));
  const std::string header = memo::new_memo_header("PHOTO");
  write_file(file("pics.dbt"), std::vector<uint8_t>(header.begin(), header.end()));
  ASSERT_EQ(KDUSEDBF(file("pics.dbf").c_str()), 1);
  write_file(file("black.bmp"), black_bitmap());
  ASSERT_EQ(KDPICTUREIMPORT(file("black.bmp").c_str(), "PHOTO"), -1);
  WriteProfileString("devices", "PDF Printer", "KDPDF,FILE:");
  WriteProfileString("windows", "device", ("PDF Printer,KDPDF," + file("picture.pdf")).c_str());
  EXPECT_EQ(KDPICTUREPRINT("PHOTO"), -1);
  EXPECT_EQ(KDPICTUREPRINT("NAME"), 0);
  EXPECT_EQ(errors(), (std::vector<int>{1436}));
  const kordin::testing::PageImage page = kordin::testing::render_page(file("picture.pdf"), 1, file("picture"));
  ASSERT_EQ(page.width, 2550);
  // The printable area starts a quarter inch into the sheet: (150, 150) is sheet dot (225, 225).
  EXPECT_LT(page.at(230, 230), 64);
  EXPECT_GT(page.at(220, 230), 192);
  EXPECT_GT(page.at(230, 220), 192);
  EXPECT_LT(page.at(75 + 2250 - 5, 75 + 1200 - 5), 64);
  EXPECT_GT(page.at(75 + 2250 + 5, 75 + 1200 - 5), 192);
  EXPECT_GT(page.at(75 + 2250 - 5, 75 + 1200 + 5), 192);
  WriteProfileString("windows", "device", "");
  WriteProfileString("devices", nullptr, nullptr);
  WriteProfileString("windows", "device", "Nothing");
  watch_message_boxes();
  EXPECT_EQ(KDPICTUREPRINT("PHOTO"), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("1650"), std::string::npos) << boxes_[0];
}

}  // namespace
