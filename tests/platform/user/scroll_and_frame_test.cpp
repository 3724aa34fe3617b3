// Window scroll bars (range, position, the thumb on screen, the codes a press on each part
// sends) and the frame: sizing edges, a drag that resizes, the tracking sizes, maximise,
// minimise to an icon and back, and Move and Size from the keyboard.
#include <algorithm>
#include <vector>

#include "tests/platform/user/window_test_support.h"

namespace {

using kordin::test::Desktop;

struct Seen {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
std::vector<Seen> g_seen;
POINT g_min_track{0, 0};

LRESULT frame_window_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_SIZE:
    case WM_MOVE: g_seen.push_back({m, w, l}); break;
    case WM_GETMINMAXINFO:
      if (g_min_track.x) reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = g_min_track;
      break;
    default: break;
  }
  return DefWindowProc(h, m, w, l);
}

class ScrollAndFrame : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    register_class_once("FrameTest", frame_window_proc);
    g_seen.clear();
    g_min_track = POINT{0, 0};
    window_ = keep(CreateWindow("FrameTest", "Frame",
                                WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 100,
                                80, 400, 300, 0, 0, 0, nullptr));
    kordin::user::pump_messages();
    g_seen.clear();
  }
  // The vertical bar on the screen: from just above the client area to just below it.
  RECT vertical_bar() {
    RECT c;
    GetClientRect(window_, &c);
    POINT tl{c.right, c.top - 1}, br{c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom + 1};
    ClientToScreen(window_, &tl);
    ClientToScreen(window_, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
  }
  // The thumb's top edge on the screen for a position of the range 0..100.
  int thumb_top(int position) {
    const RECT bar = vertical_bar();
    const int arrow = GetSystemMetrics(SM_CYVSCROLL), thumb = GetSystemMetrics(SM_CYVTHUMB);
    const int travel = bar.bottom - bar.top - 2 * arrow + 2 - thumb;
    return bar.top + arrow - 1 + position * travel / 100;
  }
  COLORREF pixel(int x, int y) {
    kordin::display::compose();
    HDC dc = GetDC(0);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(0, dc);
    return c;
  }
  std::vector<WPARAM> codes(UINT message) {
    std::vector<WPARAM> out;
    for (const Seen& s : g_seen)
      if (s.message == message) out.push_back(s.wparam);
    return out;
  }
  HWND window_ = 0;
};

TEST_F(ScrollAndFrame, RangeAndPositionMoveTheThumb) {
  int low = -1, high = -1;
  GetScrollRange(window_, SB_VERT, &low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 100);
  EXPECT_EQ(SetScrollPos(window_, SB_VERT, 150, TRUE), 0);
  EXPECT_EQ(GetScrollPos(window_, SB_VERT), 100);  // kept within the range
  SetScrollPos(window_, SB_VERT, 0, TRUE);
  const RECT bar = vertical_bar();
  const int x = bar.left + 2;
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shaft = GetSysColor(COLOR_SCROLLBAR);
  // The thumb's light top line moves down the shaft with the position.
  for (int position : {0, 50, 100}) {
    SetScrollPos(window_, SB_VERT, position, TRUE);
    EXPECT_EQ(pixel(x, thumb_top(position) + 1), highlight) << position;
    const int away = position == 100 ? thumb_top(0) + 1 : thumb_top(100) + 1;
    EXPECT_EQ(pixel(x, away), shaft) << position;
  }
  ASSERT_TRUE(kordin::display::save_png(KORDIN_TEST_BINARY_DIR "/scroll_bars.png"));
  // Equal ends hide the bar: the client area grows by it and WM_SIZE tells.
  RECT before, after;
  GetClientRect(window_, &before);
  SetScrollRange(window_, SB_VERT, 0, 0, TRUE);
  GetClientRect(window_, &after);
  EXPECT_FALSE(GetWindowLong(window_, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(after.right, before.right + GetSystemMetrics(SM_CXVSCROLL) - 1);
  ASSERT_FALSE(codes(WM_SIZE).empty());
  SetScrollRange(window_, SB_VERT, 0, 10, TRUE);
  EXPECT_TRUE(GetWindowLong(window_, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(window_, &after);
  EXPECT_EQ(after.right, before.right);
}

TEST_F(ScrollAndFrame, EachPartOfTheBarSendsItsCode) {
  SetScrollPos(window_, SB_VERT, 50, TRUE);
  const RECT bar = vertical_bar();
  const int x = (bar.left + bar.right) / 2;
  struct Case {
    int y;
    WPARAM code;
  };
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  const Case cases[] = {{bar.top + arrow / 2, SB_LINEUP},
                        {bar.bottom - arrow / 2, SB_LINEDOWN},
                        {bar.top + arrow + 4, SB_PAGEUP},
                        {bar.bottom - arrow - 4, SB_PAGEDOWN}};
  for (const Case& c : cases) {
    g_seen.clear();
    display_->click(x, c.y);
    kordin::user::pump_messages();
    EXPECT_EQ(codes(WM_VSCROLL), (std::vector<WPARAM>{c.code, SB_ENDSCROLL})) << c.y;
  }
  // The horizontal bar's right arrow is SB_LINERIGHT, sent as WM_HSCROLL.
  g_seen.clear();
  RECT wr, c;
  GetWindowRect(window_, &wr);
  GetClientRect(window_, &c);
  POINT right{c.right - 4, c.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2};
  ClientToScreen(window_, &right);
  display_->click(right.x, right.y);
  kordin::user::pump_messages();
  EXPECT_EQ(codes(WM_HSCROLL), (std::vector<WPARAM>{SB_LINERIGHT, SB_ENDSCROLL}));
}

TEST_F(ScrollAndFrame, DraggingTheThumbTracksAndEndsWithItsPosition) {
  const RECT bar = vertical_bar();
  const int x = (bar.left + bar.right) / 2, y = thumb_top(0) + 8;
  const int travel = thumb_top(100) - thumb_top(0);
  display_->mouse_down(x, y);
  display_->move_mouse(x, y + travel / 4);
  display_->move_mouse(x, y + travel / 2);
  display_->mouse_up(x, y + travel / 2);
  kordin::user::pump_messages();
  std::vector<int> tracked;
  int final_position = -1;
  for (const Seen& s : g_seen) {
    if (s.message != WM_VSCROLL) continue;
    if (s.wparam == SB_THUMBTRACK) tracked.push_back(LOWORD(s.lparam));
    if (s.wparam == SB_THUMBPOSITION) final_position = LOWORD(s.lparam);
  }
  ASSERT_EQ(tracked.size(), 2u);
  EXPECT_NEAR(tracked[0], 25, 1);
  EXPECT_NEAR(tracked[1], 50, 1);
  EXPECT_EQ(final_position, tracked[1]);
  EXPECT_EQ(codes(WM_VSCROLL).back(), static_cast<WPARAM>(SB_ENDSCROLL));
  EXPECT_EQ(GetScrollPos(window_, SB_VERT), 0);  // the window sets the position itself
}

TEST_F(ScrollAndFrame, AHeldArrowRepeats) {
  const RECT bar = vertical_bar();
  const int x = (bar.left + bar.right) / 2, y = bar.bottom - 4;
  display_->mouse_down(x, y);
  const DWORD start = GetTickCount();
  kordin::display::set_idle_hook([&] {
    if (GetTickCount() - start >= 700 && display_->pending() == 0) {
      display_->mouse_up(x, y);
      kordin::display::set_idle_hook(nullptr);
    }
  });
  kordin::user::pump_messages();
  kordin::display::set_idle_hook(nullptr);
  const std::vector<WPARAM> got = codes(WM_VSCROLL);
  ASSERT_GE(got.size(), 3u);  // the press, at least one repeat, the end
  EXPECT_TRUE(std::all_of(got.begin(), got.end() - 1, [](WPARAM c) { return c == SB_LINEDOWN; }));
  EXPECT_EQ(got.back(), static_cast<WPARAM>(SB_ENDSCROLL));
}

// The SCROLLBAR control draws the same bar in its own window and tells its parent.
TEST_F(ScrollAndFrame, AScrollBarControlTellsItsParent) {
  const HWND control = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_VERT,
                                    20, 20, 17, 150, window_, 0, 0, nullptr);
  ASSERT_TRUE(IsWindow(control));
  int low = -1, high = -1;
  GetScrollRange(control, SB_CTL, &low, &high);
  EXPECT_EQ(high, 0);  // a control's range starts empty
  SetScrollRange(control, SB_CTL, 0, 10, TRUE);
  EXPECT_EQ(SetScrollPos(control, SB_CTL, 5, TRUE), 0);
  EXPECT_EQ(GetScrollPos(control, SB_CTL), 5);
  EXPECT_TRUE(GetWindowLong(control, GWL_STYLE) & WS_VISIBLE);  // never hidden by its range
  kordin::user::pump_messages();
  RECT r;
  GetWindowRect(control, &r);
  display_->click((r.left + r.right) / 2, r.bottom - 4);
  kordin::user::pump_messages();
  ASSERT_EQ(codes(WM_VSCROLL), (std::vector<WPARAM>{SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(static_cast<HWND>(HIWORD(g_seen.back().lparam)), control);
  g_seen.clear();
  display_->press(VK_NEXT);  // the click gave it the focus
  kordin::user::pump_messages();
  EXPECT_EQ(codes(WM_VSCROLL), (std::vector<WPARAM>{SB_PAGEDOWN, SB_ENDSCROLL}));
}

TEST_F(ScrollAndFrame, SizingEdgesAndADragThatResizes) {
  RECT wr;
  GetWindowRect(window_, &wr);
  const int mid_x = (wr.left + wr.right) / 2, mid_y = (wr.top + wr.bottom) / 2;
  struct Case {
    int x, y;
    LRESULT hit;
  };
  const Case cases[] = {{wr.left + 1, mid_y, HTLEFT},          {wr.right - 2, mid_y, HTRIGHT},
                        {mid_x, wr.top + 1, HTTOP},            {mid_x, wr.bottom - 2, HTBOTTOM},
                        {wr.left + 1, wr.top + 1, HTTOPLEFT},  {wr.right - 2, wr.bottom - 2, HTBOTTOMRIGHT},
                        {wr.right - 2, wr.top + 10, HTTOPRIGHT}, {wr.left + 10, wr.bottom - 2, HTBOTTOMLEFT}};
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(window_, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit) << c.x << "," << c.y;

  // Drag the bottom-right corner by (60, 40): one WM_SIZE with the new client size.
  RECT client_before;
  GetClientRect(window_, &client_before);
  display_->mouse_down(wr.right - 2, wr.bottom - 2);
  display_->move_mouse(wr.right + 30, wr.bottom + 20);
  display_->move_mouse(wr.right + 58, wr.bottom + 38);
  display_->mouse_up(wr.right + 58, wr.bottom + 38);
  kordin::user::pump_messages();
  RECT after;
  GetWindowRect(window_, &after);
  EXPECT_EQ(after.right - after.left, 460);
  EXPECT_EQ(after.bottom - after.top, 340);
  ASSERT_EQ(codes(WM_SIZE).size(), 1u);
  const Seen size = *std::find_if(g_seen.begin(), g_seen.end(), [](const Seen& s) { return s.message == WM_SIZE; });
  EXPECT_EQ(LOWORD(size.lparam), client_before.right + 60);
  EXPECT_EQ(HIWORD(size.lparam), client_before.bottom + 40);

  // The left edge dragged far to the right stops at the window's smallest tracking width.
  g_min_track = POINT{250, 150};
  GetWindowRect(window_, &wr);
  display_->mouse_down(wr.left + 1, (wr.top + wr.bottom) / 2);
  display_->mouse_up(wr.left + 400, (wr.top + wr.bottom) / 2);
  kordin::user::pump_messages();
  GetWindowRect(window_, &after);
  EXPECT_EQ(after.right - after.left, 250);
  EXPECT_EQ(after.right, wr.right);
}

TEST_F(ScrollAndFrame, MaximiseMinimiseAndRestore) {
  RECT normal;
  GetWindowRect(window_, &normal);
  // The maximise box, at the caption's right end.
  auto max_box = [this] {
    RECT w;
    GetWindowRect(window_, &w);
    const int f = GetSystemMetrics(SM_CXFRAME);
    return POINT{w.right - f - GetSystemMetrics(SM_CXSIZE) / 2, w.top + f + GetSystemMetrics(SM_CYCAPTION) / 2};
  };
  POINT box = max_box();
  display_->click(box.x, box.y);
  kordin::user::pump_messages();
  EXPECT_TRUE(IsZoomed(window_));
  EXPECT_TRUE(GetWindowLong(window_, GWL_STYLE) & WS_MAXIMIZE);
  RECT r;
  GetWindowRect(window_, &r);
  const int f = GetSystemMetrics(SM_CXFRAME);
  EXPECT_EQ(r.left, -f);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN) + f);
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(codes(WM_SIZE).back(), static_cast<WPARAM>(SIZE_MAXIMIZED));
  // A maximised window has no sizing edges.
  EXPECT_EQ(SendMessage(window_, WM_NCHITTEST, 0, MAKELPARAM(r.right - 2, 300)), HTBORDER);
  box = max_box();  // now the restore box
  display_->click(box.x, box.y);
  kordin::user::pump_messages();
  EXPECT_FALSE(IsZoomed(window_));
  GetWindowRect(window_, &r);
  EXPECT_TRUE(EqualRect(&r, &normal));

  // Minimised, the window is an icon on the desktop; a double click on it restores it.
  ShowWindow(window_, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(window_));
  EXPECT_EQ(codes(WM_SIZE).back(), static_cast<WPARAM>(SIZE_MINIMIZED));
  const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
  const int foot = GetSystemMetrics(SM_CYSCREEN) - 60;
  int icon_x = -1;
  for (int x = 0; x < 100 && icon_x < 0; ++x)
    if (pixel(x, foot + 16) != desktop) icon_x = x;
  ASSERT_GE(icon_x, 0);
  ASSERT_TRUE(kordin::display::save_png(KORDIN_TEST_BINARY_DIR "/desktop_icon.png"));
  EXPECT_NE(pixel(icon_x + 16, foot + 16), pixel(icon_x + 16, foot - 10));
  EXPECT_EQ(WindowFromPoint(POINT{icon_x + 16, foot + 16}), window_);
  // Dragged, the icon stays where it is let go; Escape during a drag puts it back.
  display_->mouse_down(icon_x + 16, foot + 16);
  display_->move_mouse(icon_x + 60, foot - 100);
  display_->move_mouse(icon_x + 216, foot - 184);
  display_->mouse_up(icon_x + 216, foot - 184);
  kordin::user::pump_messages();
  EXPECT_TRUE(IsIconic(window_));
  EXPECT_EQ(WindowFromPoint(POINT{icon_x + 216, foot - 184}), window_);
  EXPECT_NE(WindowFromPoint(POINT{icon_x + 16, foot + 16}), window_);
  EXPECT_EQ(pixel(icon_x + 16, foot + 16), desktop) << "the old place is the desktop again";
  ASSERT_TRUE(kordin::display::save_png(KORDIN_TEST_BINARY_DIR "/desktop_icon_dragged.png"));
  display_->mouse_down(icon_x + 216, foot - 184);
  display_->move_mouse(icon_x + 400, foot - 300);
  display_->press(VK_ESCAPE);
  display_->mouse_up(icon_x + 400, foot - 300);
  kordin::user::pump_messages();
  EXPECT_EQ(WindowFromPoint(POINT{icon_x + 216, foot - 184}), window_);
  display_->click(icon_x + 216, foot - 184);
  display_->click(icon_x + 216, foot - 184);
  kordin::user::pump_messages();
  EXPECT_FALSE(IsIconic(window_));
  GetWindowRect(window_, &r);
  EXPECT_TRUE(EqualRect(&r, &normal));
}

// While the caption is dragged, an outline in a halftone (every other pixel inverted) shows
// where the window will go; the window itself moves once, when the button is let go.
TEST_F(ScrollAndFrame, ACaptionDragShowsAHalftoneOutline) {
  const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
  COLORREF band[3] = {0, 0, 0};
  RECT during{};
  kordin::display::set_idle_hook([&] {
    band[0] = pixel(697, 450);  // the outline's right edge, over the desktop
    band[1] = pixel(698, 450);
    band[2] = pixel(698, 451);
    GetWindowRect(window_, &during);
    EXPECT_TRUE(kordin::display::save_png(KORDIN_TEST_BINARY_DIR "/move_outline.png"));
    display_->mouse_up(500, 290);
    kordin::display::set_idle_hook(nullptr);
  });
  display_->mouse_down(300, 90);
  display_->move_mouse(500, 290);
  kordin::user::pump_messages();
  EXPECT_NE(band[0], band[1]);
  EXPECT_TRUE(band[0] == desktop || band[1] == desktop) << "half the pixels keep their colour";
  EXPECT_EQ(band[0], band[2]) << "a checkerboard";
  EXPECT_EQ(during.left, 100) << "the window waits for the button to be let go";
  RECT after;
  GetWindowRect(window_, &after);
  EXPECT_EQ(after.left, 300);
  EXPECT_EQ(after.top, 280);
}

TEST_F(ScrollAndFrame, MoveAndSizeFromTheKeyboard) {
  RECT start;
  GetWindowRect(window_, &start);
  display_->press(VK_RIGHT);
  display_->press(VK_RIGHT);
  display_->press(VK_DOWN);
  display_->press(VK_RETURN);
  SendMessage(window_, WM_SYSCOMMAND, SC_MOVE, 0);  // as the system menu's Move does
  RECT r;
  GetWindowRect(window_, &r);
  EXPECT_EQ(r.left, start.left + 16);
  EXPECT_EQ(r.top, start.top + 8);
  ASSERT_EQ(codes(WM_MOVE).size(), 1u);
  EXPECT_TRUE(codes(WM_SIZE).empty());
  // Size: the first Right picks the right edge, the next ones move it; Escape undoes all.
  display_->press(VK_RIGHT);
  display_->press(VK_RIGHT);
  display_->press(VK_RIGHT);
  display_->press(VK_RETURN);
  SendMessage(window_, WM_SYSCOMMAND, SC_SIZE, 0);
  GetWindowRect(window_, &r);
  EXPECT_EQ(r.right - r.left, 400 + 16);
  display_->press(VK_LEFT);
  display_->press(VK_LEFT);
  display_->press(VK_ESCAPE);
  SendMessage(window_, WM_SYSCOMMAND, SC_SIZE, 0);
  RECT again;
  GetWindowRect(window_, &again);
  EXPECT_TRUE(EqualRect(&again, &r));
}

}  // namespace
