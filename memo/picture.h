// Pictures: BLOBs holding a whole BMP file, and rebuilding the packed device-independent
// bitmap from one for showing or printing it.
//
// BMP file as stored in the BLOB data:
//
//   offset  0  14 bytes  file header: "BM", file size (4), two reserved words, at offset 10
//                        the offset of the pixel bits from the start of the file (4)
//   offset 14            information header: its own size at offset 0 (4); 40 or more for
//                        the Windows header (bit count at 14, compression at 16, colours
//                        used at 32), 12 for the older core header (bit count at 10)
//   then                 the colour table (4-byte entries, 3-byte ones after a core header;
//                        three 4-byte masks for bit fields) and the pixel bits
//
// Everything from the information header on is a packed DIB (CF_DIB).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/fields.h"

namespace kordin::memo {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kBitsOffsetField = 10;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreBitCountOffset = 10;
constexpr uint32_t kInfoBitCountOffset = 14;
constexpr uint32_t kInfoCompressionOffset = 16;
constexpr uint32_t kInfoColoursUsedOffset = 32;
constexpr uint32_t kBitFieldsCompression = 3;
constexpr uint32_t kBitFieldMasksSize = 12;

// The bytes of the colour table that follows the information header `info` (`available`
// bytes of it are at hand); -1 when the header is not one of a bitmap.
int64_t colour_table_length(const uint8_t* info, uint32_t available);

// A picture ready for CreateDIBitmap: the information header with its colour table, and the
// pixel bits.
struct PackedPicture {
  std::vector<uint8_t> header;
  std::vector<uint8_t> bits;
};

// Rebuilds the field's picture: false without a BLOB or when the BLOB holds no bitmap the
// headers describe; after 640 when the BLOB runs past the end of the memo file.
bool read_picture(engine::FieldRef ref, PackedPicture* picture);

}  // namespace kordin::memo
