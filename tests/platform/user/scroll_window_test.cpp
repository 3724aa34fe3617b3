// ScrollWindow: the pixels that move, the strips it invalidates, the pending update and the
// children it carries along.
#include <vector>

#include "tests/platform/user/window_test_support.h"

namespace {

constexpr int kWidth = 120, kHeight = 80;

std::vector<int> sides(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

class ScrollWindowTest : public kordin::test::Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = "Scrolled";
      return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    window_ = keep(CreateWindow("Scrolled", "", WS_POPUP | WS_VISIBLE, 100, 100, kWidth, kHeight,
                                0, 0, 0, nullptr));
    child_ = CreateWindow("Scrolled", "", WS_CHILD | WS_VISIBLE, 60, 40, 10, 10, window_, 1, 0,
                          nullptr);
    ASSERT_TRUE(child_);
    // White, with a black bar across row 30 and down column 50.
    dc_ = GetDC(window_);
    RECT all{0, 0, kWidth, kHeight}, row{0, 30, kWidth, 31}, column{50, 0, 51, kHeight};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(dc_, &row, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FillRect(dc_, &column, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ValidateRect(window_, nullptr);
    ValidateRect(child_, nullptr);
  }
  void TearDown() override {
    ReleaseDC(window_, dc_);
    Desktop::TearDown();
  }
  bool black(int x, int y) { return GetPixel(dc_, x, y) == RGB(0, 0, 0); }
  RECT update() {
    RECT r;
    GetUpdateRect(window_, &r, FALSE);
    return r;
  }
  POINT child_origin() {
    RECT r;
    GetWindowRect(child_, &r);
    return POINT{r.left - 100, r.top - 100};
  }
  HWND window_ = 0, child_ = 0;
  HDC dc_ = 0;
};

TEST_F(ScrollWindowTest, WholeClientAreaMovesWithItsChildren) {
  ScrollWindow(window_, 0, -10, nullptr, nullptr);
  EXPECT_TRUE(black(10, 20));
  EXPECT_FALSE(black(10, 30));
  EXPECT_TRUE(black(50, 5));  // the column stays where it was
  EXPECT_EQ(sides(update()), (std::vector<int>{0, kHeight - 10, kWidth, kHeight}));
  EXPECT_EQ(child_origin().x, 60);
  EXPECT_EQ(child_origin().y, 30);

  ValidateRect(window_, nullptr);
  ScrollWindow(window_, 7, 0, nullptr, nullptr);
  EXPECT_TRUE(black(57, 5));
  EXPECT_FALSE(black(50, 5));
  EXPECT_EQ(sides(update()), (std::vector<int>{0, 0, 7, kHeight}));
  EXPECT_EQ(child_origin().x, 67);
}

TEST_F(ScrollWindowTest, ScrollRectangleMovesOnlyWhatIsInside) {
  // The row at 30 moves down past the rectangle's bottom (33), where nothing is drawn.
  const RECT inside{40, 0, 80, 33};
  ScrollWindow(window_, 0, 5, &inside, nullptr);
  EXPECT_FALSE(black(45, 30));
  EXPECT_FALSE(black(45, 35));
  EXPECT_TRUE(black(20, 30));  // outside the rectangle it stays
  EXPECT_TRUE(black(50, 10));  // the column moved along itself
  EXPECT_EQ(sides(update()), (std::vector<int>{40, 0, 80, 5}));
  EXPECT_EQ(child_origin().y, 40);  // children stay put when a rectangle is given
}

TEST_F(ScrollWindowTest, PendingUpdateMovesAlongAndNothingMovesForZero) {
  const RECT pending{10, 10, 20, 20};
  InvalidateRect(window_, &pending, FALSE);
  ScrollWindow(window_, 0, 0, nullptr, nullptr);
  EXPECT_EQ(sides(update()), sides(pending));
  ScrollWindow(window_, 0, -5, nullptr, nullptr);
  // The pending rectangle moved up with the pixels, joined by the strip at the bottom.
  EXPECT_EQ(sides(update()), (std::vector<int>{0, 5, kWidth, kHeight}));
}

}  // namespace
