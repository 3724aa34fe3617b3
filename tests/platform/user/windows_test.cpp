// Windows, classes, messages, painting, focus and subclassing.
#include <algorithm>
#include <vector>

#include "tests/platform/user/window_test_support.h"

namespace {

using kordin::test::Desktop;

// Drives the window layer through the public Windows calls on the headless desktop and checks what
// comes back. The windows share one class whose procedure logs every message number in g_seen and
// counts paints in g_paints, so a test can assert order as well as effect. The fixture empties
// both before each test, and several tests clear g_seen again later to drop the creation messages.
// Keys and clicks enter through display_ and turn into messages as the test peeks or pumps the
// queue.
std::vector<UINT> g_seen;
int g_paints = 0;

LRESULT recording_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  g_seen.push_back(m);
  if (m == WM_PAINT) {
    ++g_paints;
    PAINTSTRUCT ps;
    // BeginPaint validates the update region. Without it WM_PAINT would stay due on every pass of
    // a message loop and the paint counts would never settle.
    HDC dc = BeginPaint(h, &ps);
    TextOut(dc, 2, 2, "hello", 5);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

WNDPROC g_old_proc = nullptr;
std::vector<UINT> g_sub_seen;

// Logs before it decides, so an eaten message shows up in g_sub_seen but not in g_seen. g_old_proc
// must be set before this procedure is installed, because the other messages go through it.
LRESULT subclass_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  g_sub_seen.push_back(m);
  if (m == WM_USER + 7) return 77;  // eaten here
  return CallWindowProc(g_old_proc, h, m, w, l);
}

void register_recording() {
  static bool done = false;
  if (done) return;
  // Set before the registration, so a failure is reported by the first test and not tried again by
  // the later ones.
  done = true;
  WNDCLASS wc{};
  // Without this style a quick second click would arrive as a plain WM_LBUTTONDOWN, and the mouse
  // test expects WM_LBUTTONDBLCLK.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = recording_proc;
  wc.hbrBackground = COLOR_WINDOW + 1;
  wc.lpszClassName = "Recording";
  ASSERT_NE(RegisterClass(&wc), 0);
}

class Windows : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    register_recording();
    g_seen.clear();
    g_paints = 0;
  }
  // The window goes through keep(), so TearDown destroys it if the test has not. Child windows
  // need no keep(), since they go down with their parent.
  HWND make(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
    return keep(CreateWindow("Recording", "Main", style, 50, 40, 300, 200, 0, 0, 0, nullptr));
  }
};

TEST_F(Windows, CreationTreeAndDestruction) {
  WNDCLASS again{};
  again.lpfnWndProc = recording_proc;
  again.lpszClassName = "recording";  // names compare without regard to case
  EXPECT_EQ(RegisterClass(&again), 0);
  EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);

  HWND top = make();
  ASSERT_TRUE(IsWindow(top));
  HWND child = CreateWindow("Recording", "c", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 20,
                            top, 5, 0, nullptr);
  ASSERT_TRUE(IsWindow(child));
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetDlgCtrlID(child), 5);
  EXPECT_TRUE(IsChild(top, child));
  // The log begins with the top window's own creation, as the child was made later. The frame is
  // measured before WM_CREATE, so a procedure can rely on its client size there.
  EXPECT_EQ(std::vector<UINT>(g_seen.begin(), g_seen.begin() + 3),
            (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}));
  // A child without a parent cannot be made.
  EXPECT_EQ(CreateWindow("Recording", "", WS_CHILD, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);

  RECT client;
  GetClientRect(top, &client);
  RECT outer;
  GetWindowRect(top, &outer);
  EXPECT_LT(client.right, outer.right - outer.left);  // the frame takes its share
  POINT p{0, 0};
  ClientToScreen(child, &p);
  RECT cr;
  GetWindowRect(child, &cr);
  EXPECT_EQ(p.x, cr.left + 1);  // inside the one-pixel border

  char text[16];
  SetWindowText(top, "Renamed");
  // The count of 4 includes the terminator, so three characters of "Renamed" fit, while the length
  // call below still reports all 7.
  EXPECT_EQ(GetWindowText(top, text, 4), 3);
  EXPECT_STREQ(text, "Ren");
  EXPECT_EQ(GetWindowTextLength(top), 7);

  // The focus sits on the child, so destroying the parent has to clear a focus held by a
  // descendant.
  SetFocus(child);
  EXPECT_EQ(GetFocus(), child);
  g_seen.clear();
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(GetFocus(), 0);
  // Two windows go down here. The first of these two messages must be a WM_DESTROY, and the very
  // last message logged a WM_NCDESTROY.
  EXPECT_EQ(*std::find_if(g_seen.begin(), g_seen.end(), [](UINT m) { return m == WM_DESTROY || m == WM_NCDESTROY; }),
            static_cast<UINT>(WM_DESTROY));
  EXPECT_EQ(g_seen.back(), static_cast<UINT>(WM_NCDESTROY));
  EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(Windows, PaintArrivesOncePerInvalidation) {
  HWND top = make();
  kordin::user::pump_messages();
  EXPECT_EQ(g_paints, 1);
  // Two invalidations before one pump merge into a single paint, so the count goes from 1 to 2.
  // The pump after that finds nothing invalid and leaves it at 2.
  InvalidateRect(top, nullptr, TRUE);
  RECT part{5, 5, 20, 20};
  InvalidateRect(top, &part, FALSE);
  kordin::user::pump_messages();
  EXPECT_EQ(g_paints, 2);
  kordin::user::pump_messages();
  EXPECT_EQ(g_paints, 2);
  // UpdateWindow paints at once, without the queue.
  InvalidateRect(top, &part, FALSE);
  UpdateWindow(top);
  EXPECT_EQ(g_paints, 3);
  const auto texts = kordin::user::drawn_texts(top);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "hello");
}

TEST_F(Windows, PostedMessagesComeBeforePaintAndQuitEndsTheLoop) {
  HWND top = make();
  PostMessage(top, WM_USER + 1, 1, 2);
  PostQuitMessage(3);
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  EXPECT_EQ(msg.hwnd, top);
  // GetMessage returns FALSE for WM_QUIT, and the exit code 3 arrives in wParam. The quit waits
  // until the message posted before it has been taken.
  EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  // The window was created visible and never pumped, so its first paint is still due behind the
  // posted messages. The high word of the queue status tells what is waiting now.
  EXPECT_TRUE(PeekMessage(&msg, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  EXPECT_EQ(HIWORD(GetQueueStatus(QS_PAINT)), QS_PAINT);
}

TEST_F(Windows, KeysThatReachTheDisplayCountAsWaitingInputAtOnce) {
  HWND top = make();
  SetFocus(top);
  EXPECT_FALSE(GetInputState());
  display_->press('K');  // typed while the program works, nobody reading the queue
  EXPECT_TRUE(GetInputState());
  EXPECT_EQ(HIWORD(GetQueueStatus(QS_KEY)), QS_KEY);
  MSG msg;
  // The filter finds the key-up lying behind the key-down and leaves it in place, so the
  // unfiltered peek below still starts with WM_KEYDOWN.
  ASSERT_TRUE(PeekMessage(&msg, top, WM_KEYUP, WM_KEYUP, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('K'));
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));  // in the order they came
}

TEST_F(Windows, SubclassedWindowPassesMessagesOn) {
  HWND top = make();
  g_old_proc = reinterpret_cast<WNDPROC>(GetWindowLong(top, GWL_WNDPROC));
  EXPECT_EQ(g_old_proc, recording_proc);
  SetWindowLong(top, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_proc));
  g_seen.clear();
  g_sub_seen.clear();
  // WM_USER + 7 stops in the subclass and answers 77; WM_USER + 8 reaches both logs. Once the old
  // procedure is back, WM_USER + 9 bypasses the subclass, whose log stays at two entries.
  EXPECT_EQ(SendMessage(top, WM_USER + 7, 0, 0), 77);
  SendMessage(top, WM_USER + 8, 0, 0);
  EXPECT_EQ(g_sub_seen, (std::vector<UINT>{WM_USER + 7, WM_USER + 8}));
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_USER + 8}));
  SetWindowLong(top, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_old_proc));
  SendMessage(top, WM_USER + 9, 0, 0);
  EXPECT_EQ(g_sub_seen.size(), 2u);
}

TEST_F(Windows, KeysAndMouseBecomeMessages) {
  HWND top = make();
  HWND child = CreateWindow("Recording", "", WS_CHILD | WS_VISIBLE, 10, 10, 80, 40, top, 1, 0, nullptr);
  kordin::user::pump_messages();
  SetFocus(child);
  g_seen.clear();
  display_->press_with(VK_SHIFT, 'A');
  std::vector<MSG> got;
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    // Turns the A key-down into a WM_CHAR that the next peek finds ahead of the key-up. Without
    // this call only four messages would be collected.
    TranslateMessage(&msg);
    if (msg.hwnd == child) got.push_back(msg);
  }
  // Shift down, A down, the character, A up, Shift up.
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[1].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(got[1].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(got[2].message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(got[2].wParam, static_cast<WPARAM>('A'));

  const POINT c = centre(child);
  // Both clicks hit the same point in quick succession, so the second press becomes a double click
  // in place of a second WM_LBUTTONDOWN.
  display_->click(c.x, c.y);
  display_->click(c.x, c.y);
  std::vector<UINT> mouse;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
    if (msg.hwnd == child && msg.message != WM_MOUSEMOVE) mouse.push_back(msg.message);
  EXPECT_EQ(mouse, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

TEST_F(Windows, DisabledWindowsLoseFocusAndTimersFire) {
  HWND top = make();
  SetFocus(top);
  // EnableWindow answers whether the window was disabled before the call: FALSE here, TRUE when it
  // is enabled again.
  EXPECT_FALSE(EnableWindow(top, FALSE));
  EXPECT_EQ(GetFocus(), 0);
  EXPECT_TRUE(EnableWindow(top, TRUE));
  EXPECT_EQ(SetTimer(top, 9, 1, nullptr), 9u);
  MSG msg;
  // Other messages for the window, such as its first paint, may come before the timer, so the loop
  // dispatches them until WM_TIMER turns up.
  do {
    ASSERT_TRUE(GetMessage(&msg, top, 0, 0));
    DispatchMessage(&msg);
  } while (msg.message != WM_TIMER);
  EXPECT_EQ(msg.wParam, 9u);
  EXPECT_TRUE(KillTimer(top, 9));
  EXPECT_FALSE(KillTimer(top, 9));
}

TEST_F(Windows, UnattendedLoopClosesTheWindowInsteadOfHanging) {
  HWND top = make();
  MSG msg;
  // No input is scripted and nothing here posts a quit, so the idle desktop has to get the window
  // closed. The guard lets at most 999 messages through and turns an endless stream into a
  // failure.
  int guard = 0;
  while (IsWindow(top) && ++guard < 1000 && GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_LT(guard, 1000);
}

}  // namespace
