// A browse opened by the host while another runs: it takes the next slot, the older one may
// not close before it, and when it ends the slots close up again.
#include <string>
#include <vector>

#include "tests/browse/browse_fixture.h"
#include "tests/browse/browse_run.h"

namespace kordin::testing {
namespace {

constexpr UINT kOpenInner = WM_USER + 1;
int32_t g_inner_result = 0;

// The host's window: asked to, it opens a second browse from its window procedure.
LRESULT host_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kOpenInner) {
    KDBROWSE(window, 2, 0, 0, 1, 1, 0, "Inner", &g_inner_result);
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

class NestedBrowseTest : public BrowseTest {};

TEST_F(NestedBrowseTest, TheNewerBrowseClosesFirstAndTheSlotsCloseUp) {
  ASSERT_EQ(KDUSEDBF(people(5).c_str()), 1);
  customers("cust.dbf");
  ASSERT_EQ(KDUSEDBF(file("cust.dbf").c_str()), 2);
  WNDCLASS wc{};
  wc.lpfnWndProc = host_procedure;
  wc.lpszClassName = "NestedBrowseHost";
  RegisterClass(&wc);
  const HWND host = CreateWindow("NestedBrowseHost", "Host", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, 0, 0, 0, nullptr);
  ShowWindow(host, SW_SHOW);
  display::HeadlessDisplay& screen = display::use_headless();

  int step = 0;
  std::vector<std::string> titles;
  bool outer_refused = false;
  int16_t inner_slot = -1;
  bool box_answered = false;
  display::set_idle_hook([&] {
    browse::WindowRecord* outer = browse::find_record(browse::slot(0).window);
    browse::WindowRecord* inner = browse::find_record(browse::slot(1).window);
    if (outer == nullptr) return;
    if (!IsWindowEnabled(outer->window)) {  // the close-sequence box is up
      if (!box_answered) screen.press(VK_RETURN);
      box_answered = true;
      return;
    }
    switch (step++) {
      case 0: PostMessage(host, kOpenInner, 0, 0); break;
      case 1:
        ASSERT_NE(inner, nullptr);
        titles = {browse::slot(0).title, browse::slot(1).title};
        inner_slot = inner->slot;
        // The older browse is asked to pick while the newer one is open.
        PostMessage(outer->window, WM_CHAR, 13, 0);
        break;
      case 2:
        ASSERT_NE(inner, nullptr);
        outer_refused = box_answered && browse::slot(0).owner != 0 && browse::slot(1).owner != 0;
        SetFocus(inner->window);
        screen.press(VK_DOWN);
        screen.press(VK_RETURN);
        break;
      default:
        EXPECT_EQ(inner, nullptr);
        SetFocus(outer->window);
        screen.press(VK_RETURN);
        break;
    }
  });
  int32_t outer_result = 0;
  KDBROWSE(host, 1, 0, 0, 1, 1, 0, "Outer", &outer_result);
  display::set_idle_hook(nullptr);
  DestroyWindow(host);

  EXPECT_EQ(titles, (std::vector<std::string>{"Outer", "Inner"}));
  EXPECT_EQ(inner_slot, 1);
  EXPECT_TRUE(outer_refused);
  EXPECT_EQ(g_inner_result, 2);
  EXPECT_EQ(outer_result, 1);
  EXPECT_EQ(browse::slot(0).owner, 0);
  EXPECT_EQ(browse::slot(1).owner, 0);
}

}  // namespace
}  // namespace kordin::testing
