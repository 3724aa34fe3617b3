// The memo editor on the SDL display under a private Xvfb server, typed into with real X
// input (xdotool) as a person would: type, select, cut and paste, save, reopen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "editors/memo_editor.h"
#include "platform/display/display.h"
#include "tests/memo/memo_fixture.h"
#include "tests/platform/user/xvfb_server.h"
#include "tests/support/services.h"

namespace {

// Types into the memo editor with xdotool on a real X display and checks that the text is saved
// and comes back on reopening. KDMEMOEDIT returns only when the editor closes, so the work is done
// in an idle hook set beforehand. The first idle moment starts the xdotool script in the
// background, and the later ones watch the text until it is right or time is up, then save and
// close. The test is skipped without xdotool or a screen.
bool have_xdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

class MemoEditorOnScreen : public kordin::testing::MemoTest {};

std::string edit_text(HWND editor) {
  char buffer[256] = {};
  GetWindowText(GetDlgItem(editor, kordin::editors::kMemoEditId), buffer, sizeof buffer);
  return buffer;
}

TEST_F(MemoEditorOnScreen, XdotoolTypesCutsPastesAndTheSavedMemoReopens) {
  KORDIN_REQUIRE_SERVICE("xdotool", have_xdotool(), "xdotool is not installed");
  kordin::test::SdlOnXvfb screen;
  KORDIN_REQUIRE_SERVICE("Xvfb", screen.open(), screen.why_not());
  open_memo_table();
  go(1);
  KDMEMOPOS(4, 4, 50, 10, nullptr);

  const std::string expected = "X hello world";
  std::string seen;
  bool started = false, finished = false;
  const DWORD deadline = GetTickCount() + 20000;
  kordin::display::set_idle_hook([&] {
    const HWND editor = GetActiveWindow();
    if (!started) {
      started = true;
      RECT r;
      GetWindowRect(GetDlgItem(editor, kordin::editors::kMemoEditId), &r);
      const std::string at = std::to_string(r.left + 40) + " " + std::to_string(r.top + 20);
      // xdotool's "type" takes every word after it as text, so each step is its own command.
      const std::string script = "(xdotool search --sync --name '^Kordin$' mousemove --window %1 " + at +
                                 " sleep 0.3 click 1 sleep 0.3; xdotool type --delay 40 'hello world'; "
                                 "sleep 0.2; xdotool key shift+Home; sleep 0.2; xdotool key shift+Delete; "
                                 "sleep 0.2; xdotool type --delay 40 'X '; sleep 0.2; xdotool key shift+Insert)"
                                 " >/dev/null 2>&1 &";
      ASSERT_EQ(std::system(script.c_str()), 0);
      return;
    }
    seen = edit_text(editor);
    if (!finished && (seen == expected || GetTickCount() > deadline)) {
      finished = true;
      PostMessage(editor, WM_COMMAND, kordin::editors::kSaveMemo, 0);
      PostMessage(editor, WM_COMMAND, kordin::editors::kExit, 0);
    }
    usleep(2000);
  });
  KDMEMOEDIT(0, "NOTES");
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(text(KDMEMOREAD("NOTES", 0)), expected);

  std::string reopened;
  kordin::display::set_idle_hook([&] {
    const HWND editor = GetActiveWindow();
    reopened = edit_text(editor);
    PostMessage(editor, WM_COMMAND, kordin::editors::kExit, 0);
  });
  KDMEMOEDIT(0, "NOTES");
  kordin::display::set_idle_hook(nullptr);
  EXPECT_EQ(reopened, expected);
}

}  // namespace
