// The demo's windows: an error in a message box and the retry question, on the screen when
// there is one; without one, pictures of the desktop while each is shown.
#include <cstdio>
#include <string>

#include "demo.h"
#include "kordin.h"
#include "kordin_win.h"
#include "session.h"

namespace kordin_tool {

namespace {

// Where the picture of the window shown next goes, and the button that then closes it.
std::string g_picture;
WPARAM g_answer = 0;

// Runs while a modal window waits: take its picture once, then answer it.
void picture_and_answer() {
  const HWND shown = GetActiveWindow();
  if (!shown) return;
  if (g_picture.empty()) {
    // A window the demo did not expect: let the unattended rule answer it.
    SetDesktopIdleProc(nullptr);
    return;
  }
  if (SaveDesktopImage(g_picture.c_str())) std::printf("  picture: %s\n", g_picture.c_str());
  g_picture.clear();
  PostMessage(shown, WM_COMMAND, g_answer, 0);
}

void expect_window(const std::string& picture, WPARAM answer) {
  g_picture = picture;
  g_answer = answer;
}

}  // namespace

void show_windows(const std::filesystem::path& folder, const std::string& table) {
  heading("Windows: an error box and the retry question");
  const bool headless = IsDesktopHeadless() != 0;
  if (headless) {
    std::printf("No screen: the desktop is drawn headless and pictured as PNG files.\n");
    SetDesktopIdleProc(picture_and_answer);
  } else {
    std::printf("Close each window to go on.\n");
  }
  KDSETERRORMETHOD(0);
  KDSETLANGUAGE(6);
  expect_window((folder / "message_box.png").string(), IDOK);
  std::printf("KDGO(0) with errors shown in Dutch boxes:\n");
  KDGO(0);

  KDSETLANGUAGE(0);
  const int16_t first = KDUSEDBF(table.c_str());
  const int16_t second = KDUSEDBFAGAIN(table.c_str());
  KDGO(1);
  KDLOCKRECORD();
  KDSELECTDBF(first);
  KDSETLOCKS(0);  // reading record 1 must not ask already
  KDGO(1);
  KDSETLOCKS(1);
  KDLOCKRETRY(1, 0);
  constexpr WPARAM kRetryNoButton = 2;  // the retry dialog's buttons are 1 (Yes) and 2 (No)
  expect_window((folder / "retry_dialog.png").string(), kRetryNoButton);
  std::printf("A second work area asks for the record the first one holds:\n");
  std::printf("  KDLOCKRECORD() -> %d after the answer No\n", KDLOCKRECORD());
  KDLOCKRETRY(1, 1);
  KDSELECTDBF(second);
  KDCLOSE();
  if (headless) SetDesktopIdleProc(nullptr);
  start_session();
}

}  // namespace kordin_tool
