// The SDL display under a private Xvfb server: a click that comes through SDL's event queue
// reaches the dialog's button.
#include "platform/user/dialog_template.h"
#include "tests/platform/user/window_test_support.h"
#include "tests/platform/user/xvfb_server.h"
#include "tests/support/services.h"

namespace {

BOOL end_on_command(HWND h, UINT m, WPARAM w, LPARAM) {
  if (m == WM_COMMAND) {
    EndDialog(h, static_cast<int>(w));
    return TRUE;
  }
  return FALSE;
}

TEST(SdlDisplay, ClickReachesTheDialogUnderXvfb) {
  kordin::test::SdlOnXvfb screen;
  KORDIN_REQUIRE_SERVICE("Xvfb", screen.server_ready(), "Xvfb did not start");
  ASSERT_TRUE(screen.open()) << screen.why_not();

  kordin::user::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.x = 40;
  t.y = 40;
  t.cx = 120;
  t.cy = 50;
  t.caption = "On screen";
  t.items = {{"BUTTON", "Press", 42, 40, 20, 40, 14, BS_PUSHBUTTON | WS_VISIBLE, 0}};
  int waits = 0;
  kordin::display::set_idle_hook([&] {
    if (++waits == 1) {
      RECT r;
      GetWindowRect(GetDlgItem(GetActiveWindow(), 42), &r);
      EXPECT_TRUE(kordin::display::post_native_click((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    if (waits > 200) EndDialog(GetActiveWindow(), -2);  // the click never came
  });
  EXPECT_EQ(kordin::user::dialog_box(t, 0, 0, end_on_command, 0), 42);
  kordin::display::set_idle_hook(nullptr);
}

}  // namespace
