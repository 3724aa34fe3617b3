// The NTX file layout: a header page and B-tree pages of 1024 bytes, little-endian integers.
// A page address is the byte offset of the page in the file (a multiple of 1024); 0 is none.
//
// Header (page 0):
//   0    2  signature: 6 (we write it), 262 = 6 + unique, 7 = 6 + condition (other programs)
//   2    2  version: change counter, one more at every update
//   4    4  root page address
//   8    4  first free page address, 0 when none
//  12    2  item size = key length + 8
//  14    2  key length, 1 to 338
//  16    2  key decimals (numeric keys), else 0
//  18    2  maximum keys per page = 2 x half
//  20    2  half = ((1020 div (item size + 2)) - 1) div 2
//  22  256  key expression, zero-terminated (OEM text unless the task works in ANSI)
// 278    2  unique flag (other programs write 1 here and keep signature 6)
// 280    2  condition flag: 1 when a condition expression follows. Other programs keep a
//           descending flag in this byte instead: theirs when the signature is 7 (their mark of
//           a condition) or when no condition text follows
// 282  256  condition expression, zero-terminated
// 538  486  zero
//
// Page:
//   0                       2                  count of keys, 0 to maximum
//   2                       2 x (maximum + 1)  slot table: offsets of the item slots in key
//                                              order; entry `count` is the right-most child's
//                                              slot, the entries after it are unused slots
//   (maximum + 2) x 2       (maximum + 1) x item size   item slots
//
// Item:
//   0    4  child: the page of the keys that sort before this key, 0 in a leaf
//   4    4  record number (1-based)
//   8    key length  key bytes
#pragma once

#include <cstdint>
#include <cstring>

#include "base/byte_order.h"

namespace kordin::index {

constexpr int kPageSize = 1024;

// Header offsets.
constexpr int kSignatureOffset = 0;
constexpr int kVersionOffset = 2;
constexpr int kRootOffset = 4;
constexpr int kFreeListOffset = 8;
constexpr int kItemSizeOffset = 12;
constexpr int kKeyLengthOffset = 14;
constexpr int kKeyDecimalsOffset = 16;
constexpr int kMaximumKeysOffset = 18;
constexpr int kHalfOffset = 20;
constexpr int kKeyExpressionOffset = 22;
constexpr int kExpressionSize = 256;
constexpr int kUniqueOffset = 278;
constexpr int kConditionFlagOffset = 280;
constexpr int kConditionOffset = 282;
constexpr int kHeaderCopySize = 538;  // what is read and kept; the rest of page 0 is zero

constexpr uint16_t kSignature = 6;
constexpr uint16_t kSignatureUnique = 262;
constexpr uint16_t kSignatureConditional = 7;  // how other programs mark a condition
// Set in the signature of an index whose pages may not agree with its header (6 becomes 0xF6,
// 7 0xF7, 262 0x1F6): no program accepts it, and the rest of the header, the signature's own
// meaning included, stays for the rebuild that mends the index.
constexpr uint16_t kSignatureRebuildMark = 0x00F0;

constexpr int kMaxKeyLength = 338;
constexpr int kItemHeaderSize = 8;  // child and record number before the key

// Page offsets.
constexpr int kCountOffset = 0;
constexpr int kSlotTableOffset = 2;

// Item offsets.
constexpr int kChildOffset = 0;
constexpr int kRecordOffset = 4;
constexpr int kKeyOffset = 8;
constexpr int kChildSize = 4;

}  // namespace kordin::index
