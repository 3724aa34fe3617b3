// The menu bar, a scroll bar and the frame on the SDL display under a private Xvfb server,
// driven by synthetic X input (xdotool) as a person would: a click on a menu and an item, a
// drag of the thumb, a drag of the frame's corner.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/user/window_test_support.h"
#include "tests/platform/user/xvfb_server.h"
#include "tests/support/services.h"

namespace {

struct Seen {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
std::vector<Seen> g_seen;

LRESULT sdl_frame_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND || m == WM_VSCROLL || m == WM_SIZE) g_seen.push_back({m, w, l});
  return DefWindowProc(h, m, w, l);
}

bool have_xdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

TEST(SdlWindowFrame, XdotoolChoosesAMenuItemDragsTheThumbAndSizesTheFrame) {
  KORDIN_REQUIRE_SERVICE("xdotool", have_xdotool(), "xdotool is not installed");
  kordin::test::SdlOnXvfb screen;
  KORDIN_REQUIRE_SERVICE("Xvfb", screen.open(), screen.why_not());
  WNDCLASS wc{};
  wc.lpfnWndProc = sdl_frame_proc;
  wc.hbrBackground = COLOR_WINDOW + 1;
  wc.lpszClassName = "SdlFrameTest";
  RegisterClass(&wc);
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 101, "&Open");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, file, "&File");
  const HWND window = CreateWindow("SdlFrameTest", "On screen",
                                   WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 100, 100, 400,
                                   300, 0, bar, 0, nullptr);
  ASSERT_TRUE(IsWindow(window));
  kordin::user::pump_messages();
  g_seen.clear();

  // Where a person would point: the bar item, the popup's first item below it, the thumb and
  // the frame's bottom-right corner.
  RECT wr, cr;
  GetWindowRect(window, &wr);
  GetClientRect(window, &cr);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  const int menu_y = client.y - GetSystemMetrics(SM_CYMENU) / 2;
  const POINT file_item{client.x + 14, menu_y}, open_item{client.x + 30, client.y + 10};
  const POINT thumb{client.x + cr.right + 8, client.y + GetSystemMetrics(SM_CYVSCROLL) + 6};
  const POINT corner{wr.right - 2, wr.bottom - 2};
  auto at = [](POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
  const std::string script =
      std::string("xdotool search --sync --name '^Kordin$' ") +
      "mousemove --window %1 " + at(file_item) + " sleep 0.3 click 1 sleep 0.5 " +
      "mousemove --window %1 " + at(open_item) + " sleep 0.3 click 1 sleep 0.5 " +
      "mousemove --window %1 " + at(thumb) + " sleep 0.3 mousedown 1 sleep 0.3 " +
      "mousemove --window %1 " + at(POINT{thumb.x, thumb.y + 60}) + " sleep 0.3 mouseup 1 sleep 0.5 " +
      "mousemove --window %1 " + at(corner) + " sleep 0.3 mousedown 1 sleep 0.3 " +
      "mousemove --window %1 " + at(POINT{corner.x + 40, corner.y + 30}) +
      " sleep 0.3 mouseup 1 >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(script.c_str()), 0);

  auto got = [](UINT message, WPARAM wparam) {
    for (const Seen& s : g_seen)
      if (s.message == message && s.wparam == wparam) return true;
    return false;
  };
  const DWORD deadline = GetTickCount() + 20000;
  while (GetTickCount() < deadline && !(got(WM_COMMAND, 101) && got(WM_VSCROLL, SB_THUMBPOSITION) &&
                                        got(WM_SIZE, SIZE_RESTORED))) {
    kordin::user::pump_messages();
    usleep(5000);
  }
  EXPECT_TRUE(got(WM_COMMAND, 101));
  EXPECT_TRUE(got(WM_VSCROLL, SB_THUMBTRACK));
  EXPECT_TRUE(got(WM_VSCROLL, SB_THUMBPOSITION));
  EXPECT_TRUE(got(WM_VSCROLL, SB_ENDSCROLL));
  RECT after;
  GetWindowRect(window, &after);
  EXPECT_EQ(after.right - after.left, 440);
  EXPECT_EQ(after.bottom - after.top, 330);
  DestroyWindow(window);
  kordin::user::pump_messages();
}

}  // namespace
