/*
 * Lays out an FPT memo file in a buffer that grows as memos are placed, then fills in the next
 * free block from the final size. Memos may come in any order, since each is placed by its own
 * block number.
 */
#include "tests/support/fpt_builder.h"

#include <algorithm>

namespace kordin::testing {

namespace {

void put_big(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) {
    bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
  }
}

}  // namespace

std::vector<uint8_t> fpt_file(uint32_t block_size, const std::vector<FptMemo>& memos) {
  std::vector<uint8_t> bytes(512, 0);
  put_big(bytes, 6, block_size, 2);
  for (const FptMemo& memo : memos) {
    // Blocks count from the file's start: with 64-byte blocks, block 8 is the first past the
    // header.
    const size_t at = memo.block * block_size;
    const size_t end = at + 8 + memo.contents.size();
    // Rounds up to whole blocks: an end at 525 with 64-byte blocks gives 576, so the next free
    // block is 9.
    if (bytes.size() < end) bytes.resize((end + block_size - 1) / block_size * block_size, 0);
    put_big(bytes, at, memo.type, 4);
    put_big(bytes, at + 4, static_cast<uint32_t>(memo.contents.size()), 4);
    std::copy(memo.contents.begin(), memo.contents.end(), bytes.begin() + static_cast<long>(at + 8));
  }
  if (block_size) put_big(bytes, 0, static_cast<uint32_t>(bytes.size() / block_size), 4);
  return bytes;
}

std::string binary_reference(uint32_t block) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(block >> (8 * i));
  return bytes;
}

}  // namespace kordin::testing
