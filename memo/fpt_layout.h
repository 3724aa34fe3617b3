// The FPT memo file of FoxPro and Visual FoxPro tables (read only): blocks of the size the
// header gives, counted from 0; numbers are big-endian.
//
// Header (block 0 and on, 512 bytes):
//   offset 0  4 bytes  next free block
//   offset 6  2 bytes  block size in bytes (64 in Visual FoxPro's files, 512 in older ones)
//
// A memo starts at the first byte of its block with an 8-byte block header:
//   offset 0  4 bytes  type: 0 picture, 1 text, 2 object
//   offset 4  4 bytes  length of the contents that follow (no terminator)
//
// The table's memo field holds the first block: Visual FoxPro's 4-byte fields as a binary
// number (little-endian, as the table's own numbers), FoxPro 2's 10-character fields as
// right-aligned digits. 0 or blanks mean no memo.
#pragma once

#include <cstdint>

namespace kordin::memo {

constexpr uint32_t kFptHeaderSize = 8;
constexpr uint32_t kFptBlockSizeOffset = 6;
constexpr uint32_t kFptBlockHeaderSize = 8;
constexpr uint32_t kFptLengthOffset = 4;
constexpr uint32_t kFptTextType = 1;
constexpr uint32_t kFptBinaryReferenceLength = 4;

}  // namespace kordin::memo
