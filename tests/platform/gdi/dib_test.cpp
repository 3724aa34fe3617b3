// Device-independent bitmaps drawn on a memory context: colour tables, row order, source
// positions from the bottom, bands, stretching and bitmaps made from a picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kordin_win.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kColours[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                             RGB(255, 255, 0)};

// A packed picture: header, colour table, rows (bottom row first).
struct Picture {
  std::vector<uint8_t> bytes;
  size_t bits_at = 0;
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
  const uint8_t* bits() const { return bytes.data() + bits_at; }
};

Picture picture(int width, int height, int bit_count, const std::vector<COLORREF>& table,
                const std::vector<uint8_t>& rows, DWORD compression = BI_RGB) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bit_count);
  h.biCompression = compression;
  h.biClrUsed = static_cast<DWORD>(table.size());
  Picture p;
  p.bits_at = sizeof h + table.size() * sizeof(RGBQUAD);
  p.bytes.resize(p.bits_at);
  std::memcpy(p.bytes.data(), &h, sizeof h);
  for (size_t i = 0; i < table.size(); ++i) {
    const RGBQUAD q{GetBValue(table[i]), GetGValue(table[i]), GetRValue(table[i]), 0};
    std::memcpy(p.bytes.data() + sizeof h + i * sizeof q, &q, sizeof q);
  }
  p.bytes.insert(p.bytes.end(), rows.begin(), rows.end());
  return p;
}

// 3 x 2, 4 bits: the top row is yellow, black, red; the bottom row red, green, blue. Rows
// are 4 bytes, bottom first, the left pixel in the high half of a byte.
Picture four_bit() {
  return picture(3, 2, 4, {kColours, kColours + 5}, {0x12, 0x30, 0, 0, 0x40, 0x10, 0, 0});
}

// 2 x 2, 24 bits (blue, green, red bytes): top row green, white; bottom row red, blue.
Picture twenty_four_bit() {
  return picture(2, 2, 24, {},
                 {0, 0, 255, 255, 0, 0, 0, 0,        // bottom: red, blue, padding
                  0, 255, 0, 255, 255, 255, 0, 0});  // top: green, white, padding
}

class DibTest : public ::testing::Test {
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
  // The colours of a block of pixels, row by row.
  std::vector<COLORREF> block(int x, int y, int width, int height) {
    std::vector<COLORREF> out;
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col) out.push_back(GetPixel(dc_, x + col, y + row));
    return out;
  }
  HDC dc_ = 0;
  HBITMAP bitmap_ = 0;
  HGDIOBJ old_ = 0;
};

const COLORREF kRed = kColours[1], kGreen = kColours[2], kBlue = kColours[3],
               kYellow = kColours[4], kBlack = kColours[0];

TEST_F(DibTest, FourBitPictureLandsPixelForPixel) {
  const Picture p = four_bit();
  EXPECT_EQ(SetDIBitsToDevice(dc_, 10, 5, 3, 2, 0, 0, 0, 2, p.bits(), p.info(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(block(9, 4, 5, 4), (std::vector<COLORREF>{
                                   kWhite, kWhite, kWhite, kWhite, kWhite,
                                   kWhite, kYellow, kBlack, kRed, kWhite,
                                   kWhite, kRed, kGreen, kBlue, kWhite,
                                   kWhite, kWhite, kWhite, kWhite, kWhite}));
  // A band holds only some rows: here row 1 from the bottom, the top row.
  EXPECT_EQ(SetDIBitsToDevice(dc_, 30, 5, 3, 2, 0, 0, 1, 1, p.bits() + 4, p.info(),
                              DIB_RGB_COLORS), 1);
  EXPECT_EQ(block(30, 5, 3, 2), (std::vector<COLORREF>{kYellow, kBlack, kRed, kWhite, kWhite, kWhite}));
  // A source position counts from the bottom-left corner.
  SetDIBitsToDevice(dc_, 40, 5, 1, 1, 2, 0, 0, 2, p.bits(), p.info(), DIB_RGB_COLORS);
  EXPECT_EQ(GetPixel(dc_, 40, 5), kBlue);
}

TEST_F(DibTest, TwentyFourBitPictureStretchesByReplication) {
  const Picture p = twenty_four_bit();
  EXPECT_EQ(StretchDIBits(dc_, 4, 4, 4, 4, 0, 0, 2, 2, p.bits(), p.info(), DIB_RGB_COLORS,
                          SRCCOPY), 2);
  EXPECT_EQ(block(4, 4, 4, 4), (std::vector<COLORREF>{
                                   kGreen, kGreen, kWhite, kWhite,
                                   kGreen, kGreen, kWhite, kWhite,
                                   kRed, kRed, kBlue, kBlue,
                                   kRed, kRed, kBlue, kBlue}));
  EXPECT_EQ(GetPixel(dc_, 8, 4), kWhite);
  EXPECT_EQ(GetPixel(dc_, 4, 8), kWhite);
  // A negative destination width mirrors the picture.
  StretchDIBits(dc_, 21, 0, -2, 2, 0, 0, 2, 2, p.bits(), p.info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(block(19, 0, 2, 2), (std::vector<COLORREF>{kWhite, kGreen, kBlue, kRed}));
}

TEST_F(DibTest, BitmapMadeFromAPicture) {
  const Picture p = twenty_four_bit();
  const auto* header = &p.info()->bmiHeader;
  const HBITMAP made = CreateDIBitmap(dc_, header, CBM_INIT, p.bits(), p.info(), DIB_RGB_COLORS);
  ASSERT_NE(made, 0);
  const HDC source = CreateCompatibleDC(dc_);
  const HGDIOBJ old = SelectObject(source, made);
  EXPECT_TRUE(BitBlt(dc_, 0, 0, 2, 2, source, 0, 0, SRCCOPY));
  EXPECT_EQ(block(0, 0, 2, 2), (std::vector<COLORREF>{kGreen, kWhite, kRed, kBlue}));
  SelectObject(source, old);
  DeleteDC(source);
  EXPECT_TRUE(DeleteObject(made));
}

TEST_F(DibTest, RefusesWhatItCannotDraw) {
  const Picture good = four_bit();
  const Picture compressed = picture(3, 2, 8, {kRed}, {0, 0, 0, 0, 0, 0, 0, 0}, BI_RLE8);
  const Picture odd_bits = picture(3, 2, 3, {kRed}, {0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(SetDIBitsToDevice(dc_, 0, 0, 3, 2, 0, 0, 0, 2, good.bits(), good.info(),
                              DIB_PAL_COLORS), 0);
  for (const Picture* p : {&compressed, &odd_bits}) {
    EXPECT_EQ(StretchDIBits(dc_, 0, 0, 3, 2, 0, 0, 3, 2, p->bits(), p->info(), DIB_RGB_COLORS,
                            SRCCOPY), 0);
    EXPECT_EQ(CreateDIBitmap(dc_, &p->info()->bmiHeader, CBM_INIT, p->bits(), p->info(),
                             DIB_RGB_COLORS), 0);
  }
  EXPECT_EQ(StretchDIBits(0, 0, 0, 3, 2, 0, 0, 3, 2, good.bits(), good.info(), DIB_RGB_COLORS,
                          SRCCOPY), 0);
  EXPECT_EQ(block(0, 0, 3, 2), std::vector<COLORREF>(6, kWhite));
}

}  // namespace
