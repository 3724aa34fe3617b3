// Printer contexts and the built-in driver modules: pages drawn into a PDF read back with
// poppler (pdftotext, pdftoppm), the page size from the driver's settings, the spool folder,
// a cancelled job printing nothing, and the driver modules' ExtDeviceMode and setup dialog.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gdi/printer_settings.h"
#include "tests/platform/user/window_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/services.h"

namespace {

using kordin::test::Desktop;

// Collects what the command writes to standard output. The exit status is dropped, so a command
// that fails or can't be started shows up as missing or empty text, which the callers' comparisons
// then catch.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

bool have_poppler() { return std::system("command -v pdftotext >/dev/null && command -v pdftoppm >/dev/null") == 0; }

// The grey level of a pixel of a page rendered at 300 dpi (binary PGM from pdftoppm).
class PageImage {
 public:
  PageImage() = default;
  // Renders one page to stem.pgm and loads it. If pdftoppm fails, the size stays 0 x 0, and the
  // spooler test polls on that to tell a PDF that doesn't read yet from one that does.
  PageImage(const std::string& pdf, int page, const std::string& stem) {
    // The same number for -f and -l picks a single page, and -singlefile keeps pdftoppm from
    // adding a page number to the name, so the result is exactly stem.pgm.
    const std::string cmd = "pdftoppm -r 300 -gray -q -f " + std::to_string(page) + " -l " + std::to_string(page) +
                            " -singlefile '" + pdf + "' '" + stem + "'";
    if (std::system(cmd.c_str()) != 0) return;
    std::ifstream in(stem + ".pgm", std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> width_ >> height_ >> max;
    // One whitespace byte separates the header from the pixels. Left unread, it would shift the
    // whole image by one pixel.
    in.get();
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    in.read(reinterpret_cast<char*>(pixels_.data()), static_cast<std::streamsize>(pixels_.size()));
  }
  int width() const { return width_; }
  int height() const { return height_; }
  // Rows are stored from the top, width_ bytes each, and nothing is range-checked: x must be below
  // width() and y below height(), so check the size before sampling.
  int at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<unsigned char> pixels_;
};

class Printers : public Desktop {
 protected:
  // Both variables point into this fixture's own temporary folder, so paper settings and spooled
  // files from one test don't reach the next. They are set before a test creates its first printer
  // context.
  void SetUp() override {
    Desktop::SetUp();
    setenv("KORDIN_WININI", folder_.file("win.ini").c_str(), 1);
    setenv("KORDIN_SPOOL", folder_.file("spool").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KORDIN_SPOOL");
    Desktop::TearDown();
  }
  kordin::testing::TempFolder folder_;
};

// The callbacks are plain functions with no argument for test state, so they count in a global. It
// carries over between tests: reset it before checking a count.
int g_abort_calls = 0;
BOOL keep_going(HDC, int) { return ++g_abort_calls, TRUE; }
BOOL stop_now(HDC, int) { return ++g_abort_calls, FALSE; }

TEST_F(Printers, PagesGoToThePortAsPdf) {
  KORDIN_REQUIRE_SERVICE("poppler", have_poppler(), "poppler-utils is not installed");
  const std::string pdf = folder_.file("out.pdf");
  HDC dc = CreateDC("KDPDF", "PDF Printer", pdf.c_str(), nullptr);
  ASSERT_NE(dc, 0);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2400);  // Letter less a quarter inch all round
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3150);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(tm.tmAveCharWidth * 80 <= 2400, true) << "80 columns fit the printable width";
  g_abort_calls = 0;
  ABORTPROC go_on = keep_going;
  EXPECT_GT(Escape(dc, SETABORTPROC, 0, reinterpret_cast<const void*>(go_on), nullptr), 0);
  EXPECT_GT(Escape(dc, STARTDOC, 12, "Kordin Print", nullptr), 0);
  TextOut(dc, 0, 0, "First page", 10);
  RECT black{0, 300, 300, 600};
  FillRect(dc, &black, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  TextOut(dc, 0, 0, "Second page", 11);
  EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(dc);
  EXPECT_EQ(g_abort_calls, 2) << "the abort procedure runs after every page";
  const std::string info = run("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
  EXPECT_EQ(run("pdftotext -f 1 -l 1 '" + pdf + "' -").substr(0, 10), "First page");
  EXPECT_EQ(run("pdftotext -f 2 -l 2 '" + pdf + "' -").substr(0, 11), "Second page");
  // Logical (0,0) is a quarter inch (75 dots) in from the sheet's corner.
  const PageImage page(pdf, 1, folder_.file("page"));
  ASSERT_EQ(page.width(), 2550);
  EXPECT_LT(page.at(80, 380), 64);
  EXPECT_LT(page.at(370, 670), 64);
  EXPECT_GT(page.at(70, 380), 192);
  EXPECT_GT(page.at(380, 380), 192);
  EXPECT_GT(page.at(80, 680), 192);
}

TEST_F(Printers, PaperFromTheSettingsAndTheSpoolFolder) {
  // Must come before CreateDC, which gets no DEVMODE here and so takes the stored paper. A4 on its
  // side is 297 x 210 mm, or 3508 x 2480 dots at 300 dpi.
  kordin::gdi::write_paper_settings("PDF Printer", {DMPAPER_A4, DMORIENT_LANDSCAPE});
  HDC dc = CreateDC("kdpdf.drv", "PDF Printer", "FILE:", nullptr);
  ASSERT_NE(dc, 0);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3508 - 150);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 2480 - 150);
  // A DEVMODE passed to CreateDC wins over the stored A4 landscape: Legal upright is 14 inches
  // tall, so 4200 - 150 = 4050 dots. dmFields names the members that count.
  DEVMODE mode{};
  mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  mode.dmPaperSize = DMPAPER_LEGAL;
  mode.dmOrientation = DMORIENT_PORTRAIT;
  HDC legal = CreateDC("KDPDF", "PDF Printer", "FILE:", &mode);
  EXPECT_EQ(GetDeviceCaps(legal, VERTRES), 4200 - 150);
  DeleteDC(legal);
  // With the port "FILE:" there is no path to write to, so the document's title becomes the file
  // name in the spool folder.
  EXPECT_GT(Escape(dc, STARTDOC, 12, "Kordin Print", nullptr), 0);
  TextOut(dc, 0, 0, "x", 1);
  EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(dc);
  EXPECT_TRUE(std::filesystem::exists(folder_.file("spool/Kordin Print.pdf")));
  // The next document of that name does not overwrite the first.
  HDC again = CreateDC("KDPDF", "PDF Printer", "FILE:", nullptr);
  Escape(again, STARTDOC, 12, "Kordin Print", nullptr);
  Escape(again, NEWFRAME, 0, nullptr, nullptr);
  Escape(again, ENDDOC, 0, nullptr, nullptr);
  DeleteDC(again);
  EXPECT_TRUE(std::filesystem::exists(folder_.file("spool/Kordin Print 2.pdf")));
  char where[512];
  EXPECT_EQ(GetLastPrintDestination(where, sizeof where), PRINT_TO_FILE);
  EXPECT_EQ(std::string(where), folder_.file("spool/Kordin Print 2.pdf"));
  // Room for five characters and the terminator: a path that doesn't fit is cut short but still
  // ends in a null.
  char cut[6];
  GetLastPrintDestination(cut, sizeof cut);
  EXPECT_EQ(std::string(cut), folder_.file("spool/Kordin Print 2.pdf").substr(0, 5));
  EXPECT_EQ(CreateDC("NOSUCH", "PDF Printer", "FILE:", nullptr), 0);
}

TEST_F(Printers, ACancelledOrUnfinishedJobPrintsNothing) {
  const std::string pdf = folder_.file("cancelled.pdf");
  HDC dc = CreateDC("KDPDF", "PDF Printer", pdf.c_str(), nullptr);
  ABORTPROC stop = stop_now;
  Escape(dc, SETABORTPROC, 0, reinterpret_cast<const void*>(stop), nullptr);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR) << "no page before the document";
  EXPECT_GT(Escape(dc, STARTDOC, 4, "Memo", nullptr), 0);
  // The page itself succeeds even though stop_now answers FALSE after it. The refusal shows from
  // the next call on: the second NEWFRAME and ENDDOC both return SP_APPABORT, and no file is left.
  EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_APPABORT);
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_APPABORT);
  DeleteDC(dc);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  // Here no abort procedure is set and one page is complete, but the context is deleted without
  // ENDDOC.
  HDC left = CreateDC("KDPDF", "PDF Printer", pdf.c_str(), nullptr);
  Escape(left, STARTDOC, 4, "Memo", nullptr);
  Escape(left, NEWFRAME, 0, nullptr, nullptr);
  DeleteDC(left);
  EXPECT_FALSE(std::filesystem::exists(pdf)) << "a document never ended is thrown away";
  char where[512];
  // The last destination outlives a test, so an earlier job may have left a file, a queue or
  // nothing here. Just a file can be compared with this path.
  if (GetLastPrintDestination(where, sizeof where) == PRINT_TO_FILE) {
    EXPECT_NE(std::string(where), pdf) << "a document thrown away is not where the last one went";
  }
}

TEST_F(Printers, DriverModulesAndTheirSetupDialog) {
  HWND owner = keep(CreateWindow("STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr));
  HINSTANCE module = LoadLibrary("KDPDF.DRV");
  // LoadLibrary returns an error code below 32 when it fails, so a handle is valid from 32 up.
  ASSERT_GE(module, 32);
  EXPECT_LT(LoadLibrary("NOSUCH.DRV"), 32);
  const FARPROC by_ordinal = GetProcAddress(module, MAKEINTRESOURCE(90));
  ASSERT_NE(by_ordinal, nullptr);
  EXPECT_EQ(GetProcAddress(module, "ExtDeviceMode"), by_ordinal);
  EXPECT_NE(GetProcAddress(module, MAKEINTRESOURCE(13)), nullptr);
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(91)), nullptr);
  EXTDEVICEMODEPROC ext;
  // Copies the address between two function pointer types of equal size without a cast.
  std::memcpy(&ext, &by_ordinal, sizeof ext);
  char device[] = "PDF Printer", port[] = "FILE:", profile[] = "WIN.INI";
  // With a mode of 0 the call fills nothing in and returns the number of bytes the caller must
  // provide for a DEVMODE.
  EXPECT_EQ(ext(owner, module, nullptr, device, port, nullptr, nullptr, 0), static_cast<int>(sizeof(DEVMODE)));
  DEVMODE mode{};
  EXPECT_EQ(ext(owner, module, &mode, device, port, nullptr, profile, DM_COPY), IDOK);
  EXPECT_EQ(mode.dmPaperSize, DMPAPER_LETTER);
  EXPECT_STREQ(mode.dmDeviceName, "PDF Printer");
  // The user picks A4 and landscape in the driver's dialog and presses OK.
  kordin::display::set_idle_hook([] {
    // The prompting call below doesn't return until its dialog closes, so the hook has to be in
    // place first and plays the user from inside it. It can also run while another window is
    // active, hence the caption check.
    HWND dialog = GetActiveWindow();
    char caption[64];
    GetWindowText(dialog, caption, sizeof caption);
    if (std::string(caption) != "PDF Printer Setup") return;
    SaveDesktopImage(KORDIN_TEST_BINARY_DIR "/printer_setup.png");
    SendDlgItemMessage(dialog, 110, LB_SETCURSEL, 1, 0);
    // CheckDlgButton changes a single button, so the portrait choice has to be cleared by hand
    // before landscape is set.
    CheckDlgButton(dialog, 111, 0);
    CheckDlgButton(dialog, 112, 1);
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  DEVMODE chosen{};
  // DM_MODIFY starts the dialog from mode, DM_PROMPT shows it, DM_COPY writes the result to chosen
  // and DM_UPDATE stores it, which the read_paper_settings check below confirms.
  EXPECT_EQ(ext(owner, module, &chosen, device, port, &mode, profile, DM_UPDATE | DM_COPY | DM_PROMPT | DM_MODIFY),
            IDOK);
  kordin::display::set_idle_hook(nullptr);
  EXPECT_EQ(chosen.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(chosen.dmOrientation, DMORIENT_LANDSCAPE);
  const kordin::gdi::PaperSettings stored = kordin::gdi::read_paper_settings("PDF Printer");
  EXPECT_EQ(stored.paper, DMPAPER_A4);
  EXPECT_EQ(stored.orientation, DMORIENT_LANDSCAPE);
  FreeLibrary(module);
}

// Run only by scripts/cups-spool-test.sh (ctest's print.cups_spooler), which starts a CUPS
// server of its own with a printer and names its queue and the folder its jobs go to.
TEST_F(Printers, DISABLED_SpoolerHandsThePdfToTheServer) {
  const char* queue = std::getenv("KORDIN_CUPS_QUEUE");
  const char* out = std::getenv("KORDIN_CUPS_OUT");
  KORDIN_REQUIRE_SERVICE("CUPS", queue && out, "no print server (scripts/cups-spool-test.sh starts one)");
  std::filesystem::create_directories(out);
  const std::string title = "Kordin spool " + std::to_string(getpid());
  HDC dc = CreateDC("KDSPOOL", "Office", queue, nullptr);
  ASSERT_NE(dc, 0);
  ASSERT_GT(Escape(dc, STARTDOC, static_cast<int>(title.size()), title.c_str(), nullptr), 0);
  TextOut(dc, 0, 0, "Spooled through lp", 18);
  EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0) << "lp accepted the document";
  DeleteDC(dc);
  char where[256];
  EXPECT_EQ(GetLastPrintDestination(where, sizeof where), PRINT_TO_SPOOLER);
  EXPECT_EQ(std::string(where), queue);
  EXPECT_TRUE(std::filesystem::is_empty(folder_.file("spool"))) << "the spooled copy is removed";
  // The server converts and writes the document: wait for it (up to 30 s).
  std::string found;
  for (int i = 0; i < 300 && found.empty(); ++i) {
    for (const auto& e : std::filesystem::directory_iterator(out)) {
      // The backend writes NAME.pdf.part and renames it NAME.pdf once whole.
      const std::string name = e.path().filename().string();
      if (name.find(std::to_string(getpid())) != std::string::npos && e.path().extension() == ".pdf") {
        found = e.path();
      }
    }
    if (found.empty()) usleep(100000);
  }
  ASSERT_FALSE(found.empty()) << "the server wrote no PDF in " << out;
  // The backend may still be writing it: wait until the document reads (up to 20 s). The
  // server redraws the page (its text becomes outlines), so the page is checked by its pixels:
  // ink in the first lines' band at the top left, none below it.
  PageImage page;
  for (int i = 0; i < 200 && page.width() == 0; ++i) {
    usleep(100000);
    page = PageImage(found, 1, folder_.file("served"));
  }
  ASSERT_GT(page.width(), 0) << "the server's PDF does not read";
  auto ink = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += page.at(x, y) < 128;
    return n;
  };
  const int band = page.height() / 12;
  EXPECT_GT(ink(0, 0, page.width() / 2, band), 100) << "the line of text is on the page";
  EXPECT_EQ(ink(0, band, page.width(), page.height()), 0);
  if (!HasFailure()) std::filesystem::remove(found);
}

}  // namespace
