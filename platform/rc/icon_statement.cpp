// Icon files: a 6-byte header, one 16-byte directory entry per image, then the images.
//
//   header   0  reserved (0)   2  type (1 = icon)   4  image count
//   entry    0  width  1  height  2  colour count  3  reserved  4  planes  6  bits per pixel
//            8  image size (32-bit)  12  image offset from the file start (32-bit)
//
// An image is a DIB header, colour table, XOR bitmap and AND mask; it is passed on as bytes.
#include "platform/rc/script.h"

#include <cstdint>

namespace kordin::rc {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kTypeOffset = 2;
constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kWidthOffset = 0;
constexpr std::size_t kHeightOffset = 1;
constexpr std::size_t kColorsOffset = 2;
constexpr std::size_t kBitCountOffset = 6;
constexpr std::size_t kImageSizeOffset = 8;
constexpr std::size_t kImageOffsetOffset = 12;
constexpr unsigned kIconType = 1;

unsigned byte_at(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

unsigned word_at(std::string_view bytes, std::size_t at) {
  return byte_at(bytes, at) | (byte_at(bytes, at + 1) << 8);
}

std::uint32_t dword_at(std::string_view bytes, std::size_t at) {
  return word_at(bytes, at) | (static_cast<std::uint32_t>(word_at(bytes, at + 2)) << 16);
}

}  // namespace

bool decode_icon_file(std::string_view bytes, std::vector<IconImage>& images, std::string& why) {
  images.clear();
  if (bytes.size() < kHeaderSize || word_at(bytes, 0) != 0 ||
      word_at(bytes, kTypeOffset) != kIconType) {
    why = "not an icon file";
    return false;
  }
  const unsigned count = word_at(bytes, kCountOffset);
  if (count == 0) {
    why = "icon file without images";
    return false;
  }
  if (bytes.size() < kHeaderSize + count * kEntrySize) {
    why = "icon directory cut short";
    return false;
  }
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t entry = kHeaderSize + i * kEntrySize;
    const std::uint64_t size = dword_at(bytes, entry + kImageSizeOffset);
    const std::uint64_t offset = dword_at(bytes, entry + kImageOffsetOffset);
    if (size == 0 || offset < kHeaderSize + count * kEntrySize || offset + size > bytes.size()) {
      why = "icon image " + std::to_string(i + 1) + " lies outside the file";
      return false;
    }
    IconImage image;
    image.width = byte_at(bytes, entry + kWidthOffset);
    image.height = byte_at(bytes, entry + kHeightOffset);
    if (image.width == 0) image.width = 256;
    if (image.height == 0) image.height = 256;
    image.color_count = static_cast<int>(byte_at(bytes, entry + kColorsOffset));
    image.bit_count = static_cast<int>(word_at(bytes, entry + kBitCountOffset));
    image.bits = std::string(bytes.substr(offset, size));
    images.push_back(std::move(image));
  }
  return true;
}

}  // namespace kordin::rc
