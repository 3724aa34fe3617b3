// Icons: the system icons (drawn here) and the library's ICON resources, decoded from their
// device-independent bitmaps to 32-bit pixels for DrawIcon.
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "kordin_win_windows.h"
#include "platform/gdi/device_context.h"
#include "platform/user/resources.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

// Turns an icon name or number into a handle and draws that handle's pixels. LoadIcon sorts the
// request into a system icon, drawn by code on first use, or a resource, which load_resource_icon
// decodes and caches by name. Both kinds end as 32x32 premultiplied pixels in one map keyed by
// handle, which is all DrawIcon needs. Entries are not removed here, so a repeated load gives the
// same handle.
constexpr int kSize = 32;
using Pixels = std::vector<uint32_t>;  // premultiplied ARGB, kSize x kSize

// Icon handles: the system icons are 1..5; resource icons follow from 0x40.
std::map<HICON, Pixels>& icons() {
  // Allocated once and not deleted, so the map stays usable while other static objects are
  // destroyed at exit.
  static auto* m = new std::map<HICON, Pixels>;
  return *m;
}
std::map<std::string, HICON>& by_name() {
  static auto* m = new std::map<std::string, HICON>;
  return *m;
}
HICON g_next = 0x40;

uint32_t argb(int r, int g, int b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// A system icon: a filled disc, triangle or balloon with a sign in it.
Pixels system_icon(int which) {
  // Zero is fully transparent, so whatever the shapes leave untouched shows the background.
  Pixels p(kSize * kSize, 0);
  auto put = [&](int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < kSize && y < kSize) p[y * kSize + x] = c;
  };
  const uint32_t black = argb(0, 0, 0), white = argb(255, 255, 255);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // The centre lies between pixels 15 and 16, which keeps the shapes symmetric on an even
      // width.
      const double dx = x - 15.5, dy = y - 15.5, d = std::sqrt(dx * dx + dy * dy);
      switch (which) {
        case 2:  // hand (stop): red disc
          if (d < 15) put(x, y, d > 13.5 ? black : argb(255, 0, 0));
          break;
        case 4:  // exclamation: yellow triangle
          // The half-width grows with the row: at y = 3 it is about 0.53, giving pixels 15 and 16;
          // at y = 29 it is about 14.2, giving 2 to 29.
          if (y >= 2 && y <= 29 && std::abs(dx) <= (y - 2) / 1.9) put(x, y, argb(255, 255, 0));
          break;
        case 1:  // application: a white window
          if (x >= 2 && x < 30 && y >= 4 && y < 28)
            put(x, y, (x == 2 || x == 29 || y == 4 || y == 27 || y == 9) ? black : white);
          break;
        default:  // question and asterisk: white balloon
          if (d < 15) put(x, y, d > 13.5 ? black : white);
          break;
      }
    }
  // The sign inside, in thick pixels.
  auto block = [&](int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) put(x, y, c);
  };
  switch (which) {
    case 2:
      // Two-pixel blocks step along both diagonals to form a cross, one from x = 9 rightwards and
      // one from x = 21 leftwards.
      for (int i = 0; i < 14; ++i) {
        block(9 + i, 9 + i, 11 + i, 11 + i, white);
        block(21 - i, 9 + i, 23 - i, 11 + i, white);
      }
      break;
    case 3:
      block(11, 7, 21, 10, argb(0, 0, 255));
      block(18, 10, 21, 16, argb(0, 0, 255));
      block(14, 15, 18, 19, argb(0, 0, 255));
      block(14, 22, 18, 26, argb(0, 0, 255));
      break;
    case 4:
      block(14, 10, 18, 21, black);
      block(14, 23, 18, 27, black);
      break;
    case 5:
      block(14, 7, 18, 11, argb(0, 0, 255));
      block(14, 13, 18, 26, argb(0, 0, 255));
      break;
    default: break;
  }
  return p;
}

uint32_t le32(const std::string& b, size_t at) {
  // Reading past the end gives 0, so a header cut short fails the size checks in decode instead of
  // overrunning the string.
  if (at + 4 > b.size()) return 0;
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
uint16_t le16(const std::string& b, size_t at) {
  if (at + 2 > b.size()) return 0;
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Decodes one icon image (a DIB header, colours, XOR bits and AND mask); false if unsound.
bool decode(const rc::IconImage& img, Pixels& out) {
  const std::string& b = img.bits;
  const uint32_t header = le32(b, 0);
  const int w = static_cast<int>(le32(b, 4));
  const int h = static_cast<int>(le32(b, 8)) / 2;  // the height counts the mask too
  const int bits = le16(b, 14);
  if (header < 40 || w <= 0 || h <= 0 || w > 256 || h > 256) return false;
  int colours = static_cast<int>(le32(b, 32));
  // A colour count of 0 means the full palette for the depth, for example 16 entries at 4 bits; at
  // 24 and 32 bits it stays 0.
  if (!colours && bits <= 8) colours = 1 << bits;
  const size_t palette = header;
  const size_t xor_at = palette + static_cast<size_t>(colours) * 4;
  // Rows are padded to whole 32-bit words: 20 pixels at 4 bits are 80 bits, which take 12 bytes.
  const size_t xor_stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
  const size_t and_at = xor_at + xor_stride * h;
  const size_t and_stride = ((static_cast<size_t>(w) + 31) / 32) * 4;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  // Only the colour bits must be complete; the mask is tested byte by byte below, and a pixel
  // whose mask byte is missing stays opaque.
  if (xor_at + xor_stride * h > b.size()) return false;
  out.assign(kSize * kSize, 0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Nearest-pixel scaling to 32x32: with a 16-pixel source, x = 31 reads column 15; with a
      // 64-pixel one, x = 1 reads column 2.
      const int sx = x * w / kSize, sy = y * h / kSize;
      const size_t row = xor_at + xor_stride * (h - 1 - sy);  // bottom-up rows
      uint32_t c = 0;
      int alpha = 255;
      if (bits <= 8) {
        const size_t bit = static_cast<size_t>(sx) * bits;
        const unsigned byte = static_cast<unsigned char>(b[row + bit / 8]);
        // The leftmost pixel sits in the high bits. At 4 bits, sx = 2 starts at bit 8 and shifts
        // byte 1 by 4; sx = 3 starts at bit 12 and shifts it by 0.
        const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // Palette entries are stored blue, green, red, reserved, so the little-endian value is
        // already 0xRRGGBB once the top byte is masked off.
        c = le32(b, palette + index * 4) & 0xFFFFFF;
      } else if (bits == 24) {
        const size_t at = row + static_cast<size_t>(sx) * 3;
        c = static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8) |
            (static_cast<unsigned char>(b[at + 2]) << 16);
      } else {
        const uint32_t v = le32(b, row + static_cast<size_t>(sx) * 4);
        c = v & 0xFFFFFF;
        alpha = static_cast<int>(v >> 24);
      }
      const size_t mrow = and_at + and_stride * (h - 1 - sy);
      // A set mask bit makes the pixel transparent; 32-bit images carry their own alpha and ignore
      // the mask.
      if (bits != 32 && mrow + sx / 8 < b.size() &&
          (static_cast<unsigned char>(b[mrow + sx / 8]) >> (7 - sx % 8)) & 1)
        alpha = 0;
      // Colours are premultiplied as Pixels requires: 200 at alpha 128 becomes 100, and alpha 0
      // clears the colour too.
      const int r = ((c >> 16) & 0xFF) * alpha / 255, g = ((c >> 8) & 0xFF) * alpha / 255,
                bl = (c & 0xFF) * alpha / 255;
      out[y * kSize + x] = (static_cast<uint32_t>(alpha) << 24) | (r << 16) | (g << 8) | bl;
    }
  return true;
}

HICON load_resource_icon(const std::string& name, const rc::IconResource* res) {
  // The name alone is the key and a hit ignores res, so callers must give different resources
  // different names.
  if (auto it = by_name().find(name); it != by_name().end()) return it->second;
  Pixels px;
  bool ok = false;
  // The 32x32 image with the most colours, else the first that decodes.
  const rc::IconImage* best = nullptr;
  for (const auto& img : res->images)
    if (img.width == kSize && (!best || img.bit_count > best->bit_count)) best = &img;
  if (best) ok = decode(*best, px);
  for (size_t i = 0; !ok && i < res->images.size(); ++i) ok = decode(res->images[i], px);
  // An icon that can't be decoded gets the application picture and is cached like any other, so
  // the caller still has a valid handle.
  if (!ok) px = system_icon(1);
  const HICON h = g_next++;
  icons()[h] = px;
  by_name()[name] = h;
  return h;
}

}  // namespace
}  // namespace kordin::user

using namespace kordin::user;

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  if (!name) return 0;
  // For a string name the program's own icon comes before the library's, and the instance in its
  // key keeps equal names of different programs apart.
  if (!IS_INTRESOURCE(name))
    if (const auto* own = kordin::user::find_program_icon(instance, name))
      return load_resource_icon(std::to_string(instance) + ":" + name, own);
  if (IS_INTRESOURCE(name)) {
    const auto n = reinterpret_cast<uintptr_t>(name);
    if (n >= 32512 && n <= 32516) {
      // The five standard numbers map to handles 1 to 5; 32515, for instance, gives 4, the
      // exclamation sign.
      const HICON h = static_cast<HICON>(n - 32512 + 1);
      if (!icons().count(h)) icons()[h] = system_icon(h);
      return h;
    }
    const auto* res = kordin::user::find_icon(static_cast<UINT>(n));
    return res ? load_resource_icon("#" + std::to_string(n), res) : 0;
  }
  const auto* res = kordin::user::find_icon(std::string_view(name));
  return res ? load_resource_icon(name, res) : 0;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  auto it = icons().find(icon);
  if (it == icons().end()) return FALSE;
  kordin::gdi::draw_argb(dc, x, y, kSize, kSize, it->second.data());
  return TRUE;
}
