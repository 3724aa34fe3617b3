/*
 * Reads text memos from FPT files by block number. The size that fpt_block_size takes from the
 * file header is what read_fpt_text needs to turn a block number into an offset. Both check what
 * they read before using it and return -1 on failure.
 */
#include "memo/fpt_memo.h"

#include <algorithm>
#include <climits>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "base/byte_order.h"
#include "memo/fpt_layout.h"
#include "memo/memo_file.h"

namespace kordin::memo {

int32_t fpt_block_size(HFILE file) {
  uint8_t header[kFptHeaderSize];
  const int32_t got = read_at(file, 0, header, sizeof header);
  if (got < 0) return -1;
  if (got != static_cast<int32_t>(sizeof header)) {
    engine::report_error(engine::kErrFileRead);
    return -1;
  }
  const uint32_t size = base::get_u16_big(header + kFptBlockSizeOffset);
  if (size == 0 || size > INT16_MAX) {
    engine::report_error(engine::kErrMemoType);
    return -1;
  }
  return static_cast<int32_t>(size);
}

int32_t read_fpt_text(HFILE file, int64_t block, uint32_t block_size, uint32_t maximum, std::string& text) {
  // Block 10 with 64-byte blocks starts at 640, so its text starts at 648 after the block header.
  const int64_t offset = block * block_size;
  const int64_t end = file_length(file);
  uint8_t header[kFptBlockHeaderSize];
  if (end < 0 || offset + static_cast<int64_t>(sizeof header) > end ||
      read_at(file, offset, header, sizeof header) != static_cast<int32_t>(sizeof header)) {
    engine::report_error(engine::kErrFileRead, std::to_string(block));
    return -1;
  }
  if (base::get_u32_big(header) != kFptTextType) {
    engine::report_error(engine::kErrMemoType, std::to_string(block));
    return -1;
  }
  const uint32_t length = base::get_u32_big(header + kFptLengthOffset);
  const int64_t start = offset + static_cast<int64_t>(sizeof header);
  // The full stored length must lie inside the file, even when the caller wants only part of it.
  if (start + length > end) {
    engine::report_error(engine::kErrFileRead, std::to_string(block));
    return -1;
  }
  // The result is the clipped length: a memo of 1000 bytes read with a maximum of 300 returns 300.
  // An empty memo returns 0 without a read.
  text.assign(std::min(length, maximum), '\0');
  const auto wanted = static_cast<int32_t>(text.size());
  if (wanted > 0 && read_at(file, start, text.data(), wanted) != wanted) {
    engine::report_error(engine::kErrFileRead, std::to_string(block));
    return -1;
  }
  return wanted;
}

}  // namespace kordin::memo
