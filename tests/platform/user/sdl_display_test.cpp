// The SDL display under a private Xvfb server: a click that comes through SDL's event queue
// reaches the dialog's button.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/display/sdl_display.h"
#include "platform/user/dialog_template.h"
#include "tests/platform/user/window_test_support.h"

namespace {

BOOL end_on_command(HWND h, UINT m, WPARAM w, LPARAM) {
  if (m == WM_COMMAND) {
    EndDialog(h, static_cast<int>(w));
    return TRUE;
  }
  return FALSE;
}

class XvfbServer {
 public:
  XvfbServer() {
    const int number = 90 + getpid() % 100;
    name_ = ":" + std::to_string(number);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    pid_ = fork();
    if (pid_ == 0) {
      execlp("Xvfb", "Xvfb", name_.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    struct stat st;
    for (int i = 0; i < 100 && stat(socket.c_str(), &st) != 0; ++i) usleep(50000);
    ready_ = stat(socket.c_str(), &st) == 0;
  }
  ~XvfbServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  bool ready() const { return ready_; }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  bool ready_ = false;
};

TEST(SdlDisplay, ClickReachesTheDialogUnderXvfb) {
  XvfbServer server;
  if (!server.ready()) GTEST_SKIP() << "Xvfb did not start";
  setenv("DISPLAY", server.name().c_str(), 1);
  std::string why;
  auto sdl = kordin::display::open_sdl_display(why);
  ASSERT_TRUE(sdl) << why;
  kordin::display::replace(std::move(sdl));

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
  kordin::display::use_headless();
  unsetenv("DISPLAY");
}

}  // namespace
