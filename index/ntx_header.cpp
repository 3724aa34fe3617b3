#include "index/ntx_header.h"

#include <algorithm>
#include <cstring>

#include "index/ntx_layout.h"

namespace kordin::index {

namespace {

constexpr int kPageUsable = 1020;  // page bytes the sizing rule shares out
constexpr int kSlotEntrySize = 2;

// The view points into the header, so it lasts only as long as those bytes stay unchanged. The
// length is bounded because a field filled to its end has no terminator.
std::string_view field_text(const uint8_t* header, int offset) {
  const char* text = reinterpret_cast<const char*>(header + offset);
  return std::string_view(text, strnlen(text, kExpressionSize));
}

void put_text(uint8_t* header, int offset, std::string_view text) {
  // Longer text is cut without notice; the last byte stays zero as terminator.
  const size_t length = std::min<size_t>(text.size(), kExpressionSize - 1);
  std::memset(header + offset, 0, kExpressionSize);
  std::memcpy(header + offset, text.data(), length);
}

}  // namespace

int half_for_key_length(int key_length) {
  const int item_size = key_length + kItemHeaderSize;
  // The one taken off leaves room for the slot of the right-most child. An 18-byte item needs 20
  // bytes with its slot: 1020 / 20 = 51, less one is 50, so half is 25. A 19-byte item gives 48,
  // then 47, and half rounds down to 23.
  return ((kPageUsable / (item_size + kSlotEntrySize)) - 1) / 2;
}

Geometry size_for_key_length(int key_length) {
  Geometry geometry;
  geometry.key_length = key_length;
  geometry.item_size = key_length + kItemHeaderSize;
  geometry.half = key_length > 0 ? half_for_key_length(key_length) : 0;
  // Always even: a full page plus the new item makes 2 * half + 1 entries, which split_page
  // divides into two halves and a median.
  geometry.maximum = 2 * geometry.half;
  return geometry;
}

Geometry header_geometry(const uint8_t* header) {
  Geometry geometry;
  geometry.key_length = base::get_u16(header + kKeyLengthOffset);
  geometry.item_size = base::get_u16(header + kItemSizeOffset);
  geometry.maximum = base::get_u16(header + kMaximumKeysOffset);
  geometry.half = base::get_u16(header + kHalfOffset);
  return geometry;
}

namespace {

// Everything an open checks but the signature.
bool header_shape_is_valid(const uint8_t* header) {
  const Geometry geometry = header_geometry(header);
  if (geometry.key_length <= 0 || geometry.key_length > kMaxKeyLength) return false;
  if (geometry.half <= 0 || geometry.maximum != 2 * geometry.half) return false;
  if (geometry.item_size != geometry.key_length + kItemHeaderSize) return false;
  // The slot table, a full page of items and the right-most child must fit, whoever sized it.
  const int needed = (geometry.maximum + 2) * kSlotEntrySize +
                     geometry.maximum * geometry.item_size + kChildSize;
  if (needed > kPageSize) return false;
  // Without a key expression the file describes no index at all.
  return header_key_text(header).find_first_not_of(' ') != std::string_view::npos;
}

}  // namespace

bool header_is_valid(const uint8_t* header) {
  const uint16_t signature = base::get_u16(header + kSignatureOffset);
  if (signature != kSignature && signature != kSignatureUnique &&
      signature != kSignatureConditional) {
    return false;
  }
  return header_shape_is_valid(header) &&
         (signature != kSignatureConditional || !header_condition_text(header).empty());
}

bool header_marked_for_rebuild(const uint8_t* header) {
  const uint16_t signature = base::get_u16(header + kSignatureOffset);
  if ((signature & kSignatureRebuildMark) == 0) return false;
  uint8_t unmarked[kHeaderCopySize];
  std::memcpy(unmarked, header, sizeof unmarked);
  base::put_u16(unmarked + kSignatureOffset, signature & ~kSignatureRebuildMark);
  return header_is_valid(unmarked);
}

void clear_rebuild_mark(uint8_t* header) {
  const uint16_t signature = base::get_u16(header + kSignatureOffset);
  base::put_u16(header + kSignatureOffset, signature & ~kSignatureRebuildMark);
}

bool header_is_unique(const uint8_t* header) {
  // The flag's first byte: other programs keep a byte of their own beside it.
  return base::get_u16(header + kSignatureOffset) == kSignatureUnique || header[kUniqueOffset] != 0;
}

bool header_has_condition(const uint8_t* header) {
  if (header_condition_text(header).empty()) return false;
  return base::get_u16(header + kConditionFlagOffset) != 0 ||
         base::get_u16(header + kSignatureOffset) == kSignatureConditional;
}

bool header_is_descending(const uint8_t* header) {
  if (base::get_u16(header + kSignatureOffset) == kSignatureConditional) {
    return header[kConditionFlagOffset] != 0;
  }
  return header[kConditionFlagOffset] != 0 && header_condition_text(header).empty();
}

void keep_header_marks(uint8_t* header, const uint8_t* old) {
  const bool descending = header_is_descending(old);
  if (base::get_u16(old + kSignatureOffset) == kSignatureConditional) {
    base::put_u16(header + kSignatureOffset, kSignatureConditional);
    base::put_u16(header + kConditionFlagOffset, descending ? 1 : 0);
  } else if (descending) {
    base::put_u16(header + kConditionFlagOffset, 1);
  }
}

std::string_view header_key_text(const uint8_t* header) {
  return field_text(header, kKeyExpressionOffset);
}

std::string_view header_condition_text(const uint8_t* header) {
  return field_text(header, kConditionOffset);
}

uint16_t header_version(const uint8_t* header) { return base::get_u16(header + kVersionOffset); }
uint32_t header_root(const uint8_t* header) { return base::get_u32(header + kRootOffset); }
uint32_t header_free_list(const uint8_t* header) { return base::get_u32(header + kFreeListOffset); }
int header_key_decimals(const uint8_t* header) { return base::get_u16(header + kKeyDecimalsOffset); }

void set_header_version(uint8_t* header, uint16_t version) {
  base::put_u16(header + kVersionOffset, version);
}
void set_header_root(uint8_t* header, uint32_t root) { base::put_u32(header + kRootOffset, root); }
void set_header_free_list(uint8_t* header, uint32_t address) {
  base::put_u32(header + kFreeListOffset, address);
}

bool size_new_header(uint8_t* header, int key_length, int decimals, uint16_t known_version,
                     std::string_view key_text, std::string_view condition_text, bool unique) {
  const Geometry geometry = size_for_key_length(key_length);
  // Items over 338 bytes give a half of 0 and are refused here, before the header is touched.
  if (key_length <= 0 || key_length > kMaxKeyLength || geometry.maximum < 2) return false;
  // Both texts must lie outside this header, or they would be wiped before being copied.
  std::memset(header, 0, kHeaderCopySize);
  base::put_u16(header + kSignatureOffset, kSignature);
  // The same step as mark_update; 65535 wraps to 0.
  base::put_u16(header + kVersionOffset, static_cast<uint16_t>(known_version + 1));
  base::put_u16(header + kItemSizeOffset, static_cast<uint32_t>(geometry.item_size));
  base::put_u16(header + kKeyLengthOffset, static_cast<uint32_t>(key_length));
  base::put_u16(header + kKeyDecimalsOffset, static_cast<uint32_t>(decimals));
  base::put_u16(header + kMaximumKeysOffset, static_cast<uint32_t>(geometry.maximum));
  base::put_u16(header + kHalfOffset, static_cast<uint32_t>(geometry.half));
  put_text(header, kKeyExpressionOffset, key_text);
  base::put_u16(header + kUniqueOffset, unique ? 1 : 0);
  base::put_u16(header + kConditionFlagOffset, condition_text.empty() ? 0 : 1);
  put_text(header, kConditionOffset, condition_text);
  return true;
}

}  // namespace kordin::index
