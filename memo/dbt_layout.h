// The DBT memo file: an array of 512-byte blocks counted from 0; block n starts at n x 512.
//
// Block 0, the header (a new file is exactly these 24 bytes; the rest of block 0 is never
// written):
//
//   offset  0  4 bytes  next free block, unsigned little-endian (1 in a new file)
//   offset  4  1 byte   0 in a new file; 0x1A once the next free block has been rewritten
//   offset  5  3 bytes  0
//   offset  8  8 bytes  base name of the file (no path, no extension, upper case), 0-padded
//   offset 16  2 bytes  0
//   offset 18  2 bytes  0x02 0x01
//   offset 20  2 bytes  block length 512, little-endian
//   offset 22  2 bytes  0
//
// A text memo starts at the first byte of its first block: the text, then 0x1A, then (when it
// still fits in the last block) a second 0x1A, as dBASE III and the readers that follow it
// expect. It takes ceil((length + 1) / 512) blocks; reading stops at the first 0x1A.
//
// A binary object (BLOB) starts at the first byte of its first block with a 15-byte header:
//
//   offset  0  8 bytes  "BIT*MAP" and one 0 byte
//   offset  8  1 byte   0x1A
//   offset  9  1 byte   0x0B
//   offset 10  1 byte   0x0C
//   offset 11  4 bytes  data length n, unsigned little-endian
//   offset 15  n bytes  the data; no terminator
//
// It takes ceil((n + 15) / 512) blocks. The record's memo field holds the first block number
// as right-aligned decimal digits; blanks or 0 mean no memo.
#pragma once

#include <cstdint>

#include "engine/locks.h"

namespace kordin::memo {

constexpr uint32_t kBlockSize = 512;

// Header.
constexpr uint32_t kHeaderSize = 24;
constexpr uint32_t kNextFreeOffset = 0;
constexpr uint32_t kNextFreeMarkOffset = 4;
constexpr uint32_t kHeaderNameOffset = 8;
constexpr uint32_t kHeaderNameLength = 8;
constexpr uint32_t kHeaderVersionOffset = 18;
constexpr uint32_t kHeaderBlockLengthOffset = 20;
constexpr uint8_t kHeaderVersion[2] = {0x02, 0x01};
constexpr uint32_t kNewFileNextFree = 1;

// Text memos.
constexpr uint8_t kTerminator = 0x1A;
// A block that starts with these two bytes holds another dialect's memo (with a block header).
constexpr uint8_t kForeignMemoMark = 0xFF;
constexpr uint32_t kForeignMemoMinimum = 8;
// Other xBase editors leave this pair at automatic line breaks.
constexpr char kSoftReturn[2] = {'\x8D', '\x0A'};

// Binary objects.
constexpr uint32_t kBlobHeaderSize = 15;
constexpr char kBlobTag[] = "BIT*MAP";
constexpr uint32_t kBlobTagSize = 8;  // the tag and its 0 byte
constexpr uint32_t kBlobMarkOffset = 8;
constexpr uint32_t kBlobKindOffset = 9;
constexpr uint32_t kBlobKind2Offset = 10;
constexpr uint32_t kBlobLengthOffset = 11;
constexpr uint8_t kBlobKind = 0x0B;
constexpr uint8_t kBlobKind2 = 0x0C;

// Every memo or BLOB write locks the whole memo file (engine::kMemoFileLock). Reads take no
// lock.
using engine::kMemoFileLock;

// Blocks for `bytes` bytes of a memo's contents.
constexpr uint32_t blocks_for(uint64_t bytes) {
  return static_cast<uint32_t>((bytes + kBlockSize - 1) / kBlockSize);
}

}  // namespace kordin::memo
