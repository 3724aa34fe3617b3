// FPT memo files of FoxPro-family tables, built byte by byte for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kordin::testing {

struct FptMemo {
  uint32_t block;
  uint32_t type;  // 1 text, 0 picture
  std::string contents;
};

// The 512-byte header with the block size and the next free block, then each memo at its
// block (8-byte block header, big-endian type and length, then the contents).
std::vector<uint8_t> fpt_file(uint32_t block_size, const std::vector<FptMemo>& memos);

// A Visual FoxPro memo field's 4-byte binary reference (little-endian).
std::string binary_reference(uint32_t block);

}  // namespace kordin::testing
