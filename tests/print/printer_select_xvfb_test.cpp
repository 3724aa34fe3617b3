// The Printer Select dialog on the SDL display of a private Xvfb server, driven by synthetic X
// input (xdotool) as a person would: a click on a printer of the list, then on OK.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kordin.h"
#include "platform/display/display.h"
#include "platform/user/windows.h"
#include "print/printer_select.h"
#include "tests/engine/engine_fixture.h"
#include "tests/platform/user/xvfb_server.h"
#include "tests/support/services.h"

namespace {

using kordin::testing::EngineTest;

// Checks that real pointer input reaches the Printer Select dialog, by having xdotool click the
// second printer and then OK. The idle hook waits until the dialog is up, works out both click
// points and starts the script in the background, while KDSETUPPRINTER goes on handling input. The
// selection is read after the dialog closes. Without xdotool or a screen the test skips.
class PrinterSelectOnScreen : public EngineTest {};

TEST_F(PrinterSelectOnScreen, XdotoolPicksAPrinterAndPressesOk) {
  KORDIN_REQUIRE_SERVICE("xdotool", std::system("command -v xdotool >/dev/null 2>&1") == 0,
                         "xdotool is not installed");
  kordin::test::SdlOnXvfb screen;
  KORDIN_REQUIRE_SERVICE("Xvfb", screen.open(), screen.why_not());
  WriteProfileString("devices", "Laser", "KDPDF,LPT1:,FILE:");
  WriteProfileString("windows", "device", "Laser,KDPDF,LPT1:");
  bool launched = false;
  const DWORD deadline = GetTickCount() + 20000;
  kordin::display::set_idle_hook([&] {
    HWND dialog = GetActiveWindow();
    if (!dialog || !GetDlgItem(dialog, 103)) return;
    if (GetTickCount() > deadline) EndDialog(dialog, 0);  // the clicks never came
    if (launched) return;
    launched = true;
    RECT line, ok;
    SendDlgItemMessage(dialog, 103, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&line));
    POINT p{(line.left + line.right) / 2, (line.top + line.bottom) / 2};
    ClientToScreen(GetDlgItem(dialog, 103), &p);
    GetWindowRect(GetDlgItem(dialog, 1), &ok);
    const POINT q{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
    const std::string script = "xdotool search --sync --name '^Kordin$' mousemove --window %1 " +
                               std::to_string(p.x) + " " + std::to_string(p.y) +
                               " sleep 0.3 click 1 sleep 0.5 mousemove --window %1 " + std::to_string(q.x) + " " +
                               std::to_string(q.y) + " sleep 0.3 click 1 >/dev/null 2>&1 &";
    EXPECT_EQ(std::system(script.c_str()), 0);
  });
  KDSETUPPRINTER(0);
  kordin::display::set_idle_hook(nullptr);
  EXPECT_EQ(kordin::print::printer_selection().port, "FILE:") << "the clicked printer is the selection";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(KDPRINTERDEFAULT())), "Laser,KDPDF,LPT1:");
}

}  // namespace
