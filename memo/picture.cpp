/*
 * Reads a bitmap file held as a BLOB and splits it into the information header with its colour
 * table, and the pixel bits. read_picture loads the whole BLOB, has colour_table_length size the
 * table, and checks the offsets before it fills the caller's picture.
 */
#include "memo/picture.h"

#include "base/byte_order.h"
#include "memo/blob.h"
#include "memo/memo_file.h"

namespace kordin::memo {

namespace {

constexpr int kMaxPaletteBits = 8;
constexpr uint32_t kCoreEntrySize = 3;
constexpr uint32_t kInfoEntrySize = 4;

// 8 bits give 256 entries; above 8 bits pixels hold their colours directly, so no table is
// implied.
uint64_t palette_entries(uint32_t bit_count) {
  return bit_count <= kMaxPaletteBits ? uint64_t{1} << bit_count : 0;
}

}  // namespace

int64_t colour_table_length(const uint8_t* info, uint32_t available) {
  if (available < 4) return -1;
  const uint32_t size = base::get_u32(info);
  // This bound must come first: the fields read below lie inside the header whose size it checks.
  if (size > available) return -1;
  if (size == kCoreHeaderSize) {
    return static_cast<int64_t>(palette_entries(base::get_u16(info + kCoreBitCountOffset)) *
                                kCoreEntrySize);
  }
  if (size < kInfoHeaderSize) return -1;
  const uint32_t bit_count = base::get_u16(info + kInfoBitCountOffset);
  const uint32_t used = base::get_u32(info + kInfoColoursUsedOffset);
  // A colour count of 0 means the full palette for the bit depth. The 64-bit product cannot
  // overflow, even for the largest count.
  const uint64_t entries = used != 0 ? used : palette_entries(bit_count);
  uint64_t length = entries * kInfoEntrySize;
  // The plain information header is followed by the masks of a bit-field bitmap; larger
  // headers hold them themselves.
  if (size == kInfoHeaderSize && base::get_u32(info + kInfoCompressionOffset) == kBitFieldsCompression) {
    length += kBitFieldMasksSize;
  }
  return static_cast<int64_t>(length);
}

bool read_picture(engine::FieldRef ref, PackedPicture* picture) {
  BlobData data;
  // A BLOB no longer than the file header is refused, which also keeps the subtraction below above
  // zero.
  if (!locate_blob(ref, &data) || data.length <= kFileHeaderSize) return false;
  std::vector<uint8_t> bytes(data.length);
  if (read_at(data.file, data.offset, bytes.data(), static_cast<int32_t>(data.length)) !=
      static_cast<int32_t>(data.length)) {
    return false;
  }
  const uint32_t info_available = data.length - kFileHeaderSize;
  const int64_t table = colour_table_length(bytes.data() + kFileHeaderSize, info_available);
  if (table < 0) return false;
  const uint64_t header_length = base::get_u32(bytes.data() + kFileHeaderSize) + uint64_t(table);
  const uint32_t bits_offset = base::get_u32(bytes.data() + kBitsOffsetField);
  // For an 8-bit picture with a 40-byte header and full palette, the bits start at 14 + 40 + 1024
  // = 1078 at the earliest. A larger offset is accepted, and the gap goes into neither part.
  if (header_length > info_available || bits_offset > data.length ||
      bits_offset < kFileHeaderSize + header_length) {
    return false;
  }
  const auto info = bytes.begin() + kFileHeaderSize;
  picture->header.assign(info, info + static_cast<std::ptrdiff_t>(header_length));
  picture->bits.assign(bytes.begin() + bits_offset, bytes.end());
  return true;
}

}  // namespace kordin::memo
