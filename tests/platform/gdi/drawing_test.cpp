// Drawing on a memory context: the pixel rules of lines, rectangles and text.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kordin_win.h"

namespace {

// Draws with GDI calls on a 64 x 48 bitmap selected into a memory context, then reads single
// pixels back to pin down which ones each call touches. Most checks come in pairs, the last pixel
// painted and its neighbour left alone, so an edge that is off by one shows up. Every test gets a
// new context and bitmap. TearDown selects the old bitmap back first, because a bitmap should not
// be deleted while a context still holds it.
class MemoryDc : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(0);
    bitmap_ = CreateCompatibleBitmap(dc_, 64, 48);
    old_ = SelectObject(dc_, bitmap_);
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  bool black(int x, int y) { return GetPixel(dc_, x, y) == RGB(0, 0, 0); }
  HDC dc_ = 0;
  HBITMAP bitmap_ = 0;
  HGDIOBJ old_ = 0;
};

TEST_F(MemoryDc, LineToLeavesItsLastPixel) {
  // Lines to the right, to the left, downwards and on a slant: the pixel left out is the end point
  // in drawing order, not the right or bottom one.
  struct Case { int x0, y0, x1, y1; } cases[] = {{2, 5, 10, 5}, {10, 7, 2, 7}, {3, 2, 3, 12}, {20, 20, 28, 24}};
  for (const auto& c : cases) {
    MoveTo(dc_, c.x0, c.y0);
    LineTo(dc_, c.x1, c.y1);
    EXPECT_TRUE(black(c.x0, c.y0)) << c.x0 << "," << c.y0;
    EXPECT_FALSE(black(c.x1, c.y1)) << c.x1 << "," << c.y1;
  }
  EXPECT_TRUE(black(9, 5));
  EXPECT_TRUE(black(3, 7));
  // The position moves to the end point although that pixel is not painted, so a following LineTo
  // would start there. The low word is x and the high word y.
  EXPECT_EQ(GetCurrentPosition(dc_), static_cast<DWORD>(MAKELONG(28, 24)));
}

TEST_F(MemoryDc, RectangleAndFillsExcludeRightAndBottom) {
  SelectObject(dc_, GetStockObject(BLACK_BRUSH));
  Rectangle(dc_, 10, 10, 20, 15);
  EXPECT_TRUE(black(10, 10));
  EXPECT_TRUE(black(19, 14));
  EXPECT_FALSE(black(20, 14));
  EXPECT_FALSE(black(19, 15));

  RECT r{30, 30, 34, 33};
  FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(black(33, 32));
  EXPECT_FALSE(black(34, 32));
  InvertRect(dc_, &r);
  // The same rectangle was filled black just before, so inverting it gives white.
  EXPECT_EQ(GetPixel(dc_, 31, 31), RGB(255, 255, 255));

  RECT f{40, 2, 46, 8};
  FrameRect(dc_, &f, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(black(40, 2));
  EXPECT_TRUE(black(45, 7));
  // Only the border is painted; this pixel lies inside it.
  EXPECT_FALSE(black(42, 4));
}

TEST_F(MemoryDc, SystemFontIsFixedAndMeasured) {
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc_, &tm));
  EXPECT_EQ(tm.tmAveCharWidth, 7);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(LOWORD(GetTextExtent(dc_, "abcde", 5)), 35);
  EXPECT_EQ(HIWORD(GetTextExtent(dc_, "abcde", 5)), tm.tmHeight);
  // A negative height asks for the character height without internal leading, not the cell height.
  HFONT big = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc_, big);
  TEXTMETRIC tb;
  GetTextMetrics(dc_, &tb);
  EXPECT_GT(tb.tmHeight, tm.tmHeight);
  SelectObject(dc_, old);
  DeleteObject(big);
}

TEST_F(MemoryDc, TextAlignmentPlacesTheRun) {
  TEXTMETRIC tm;
  GetTextMetrics(dc_, &tm);
  SetBkMode(dc_, OPAQUE);
  SetBkColor(dc_, RGB(0, 0, 0));
  // An opaque run paints its whole cell: with TA_BASELINE the cell's top is y - ascent.
  SetTextAlign(dc_, TA_BASELINE | TA_LEFT);
  TextOut(dc_, 4, 30, "W", 1);
  // The black background makes the cell visible whatever the shape of the glyph.
  EXPECT_TRUE(black(4, 30 - tm.tmAscent));
  EXPECT_FALSE(black(4, 30 - tm.tmAscent - 1));
  // TA_RIGHT ends the run at x.
  SetTextAlign(dc_, TA_TOP | TA_RIGHT);
  TextOut(dc_, 60, 2, "WW", 2);
  EXPECT_TRUE(black(59, 2));
  EXPECT_FALSE(black(60, 2));
  // Two characters of 7 pixels take 14 columns, 46 to 59, so columns 45 and 60 stay unpainted.
  EXPECT_TRUE(black(60 - 2 * tm.tmAveCharWidth, 2));
  EXPECT_FALSE(black(60 - 2 * tm.tmAveCharWidth - 1, 2));
}

TEST_F(MemoryDc, DeviceCapsAndObjects) {
  // The width of the selected bitmap, not that of a screen.
  EXPECT_EQ(GetDeviceCaps(dc_, HORZRES), 64);
  EXPECT_EQ(GetDeviceCaps(dc_, LOGPIXELSY), 96);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  LOGPEN lp;
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnColor, RGB(255, 0, 0));
  // A selected object outlives DeleteObject until it is deselected.
  HGDIOBJ old = SelectObject(dc_, pen);
  EXPECT_TRUE(DeleteObject(pen));
  MoveTo(dc_, 0, 40);
  LineTo(dc_, 5, 40);
  EXPECT_EQ(GetPixel(dc_, 1, 40), RGB(255, 0, 0));
  SelectObject(dc_, old);
  // Deselecting the pen completes the earlier deletion, so the handle no longer names an object.
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), 0);
  EXPECT_TRUE(UnrealizeObject(GetStockObject(WHITE_BRUSH)));
}

// A font made for a code page draws that code page's characters: Cyrillic bytes of code page
// 866 come out as the same names in UTF-8 do, measured alike, and unlike the same bytes read as
// Windows-1252; an unknown code page gives no font.
TEST_F(MemoryDc, ACodePageFontDrawsTheCharactersOfItsCodePage) {
  LOGFONT system{};
  GetObject(GetStockObject(SYSTEM_FONT), sizeof system, &system);
  const auto drawn = [&](HFONT font, const char* text, SIZE& extent) {
    RECT all{0, 0, 64, 48};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const HGDIOBJ before = SelectObject(dc_, font ? font : GetStockObject(SYSTEM_FONT));
    TextOut(dc_, 1, 1, text, static_cast<int>(std::strlen(text)));
    GetTextExtentPoint(dc_, text, static_cast<int>(std::strlen(text)), &extent);
    SelectObject(dc_, before);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) pixels.push_back(GetPixel(dc_, x, y));
    return pixels;
  };
  const HFONT dos = CreateCodePageFont(&system, 866);
  const HFONT utf8 = CreateCodePageFont(&system, 65001);
  ASSERT_NE(dos, 0);
  ASSERT_NE(utf8, 0);
  SIZE in_866{}, in_utf8{}, in_1252{};
  const auto pixels_866 = drawn(dos, "\x88\xA2\xA0\xAD", in_866);
  EXPECT_EQ(pixels_866, drawn(utf8, "Иван", in_utf8));
  EXPECT_NE(pixels_866, drawn(0, "\x88\xA2\xA0\xAD", in_1252));
  EXPECT_EQ(in_866.cx, in_utf8.cx);
  EXPECT_GT(in_866.cx, 0);
  EXPECT_EQ(CreateCodePageFont(&system, 12345), 0);
  DeleteObject(dos);
  DeleteObject(utf8);
}

}  // namespace
