#include "memo/stored_memo.h"

#include <algorithm>

#include "base/byte_order.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "memo/blob.h"
#include "memo/dbt_layout.h"
#include "memo/memo_file.h"
#include "memo/memo_text.h"

namespace kordin::memo {

namespace {

// dBASE IV: the block starts FF FF 08 00, then the memo's length counting these 8 bytes.
constexpr uint8_t kDbase4Mark[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr uint32_t kDbase4HeaderSize = 8;
constexpr uint8_t kDbase4Versions[] = {0x7B, 0x8B, 0xCB};
constexpr uint32_t kSmallestBlock = 64;
constexpr uint32_t kLargestBlock = 32768;

bool dbase4_table(const engine::WorkArea& area) {
  return std::find(std::begin(kDbase4Versions), std::end(kDbase4Versions), area.header_copy[0]) !=
         std::end(kDbase4Versions);
}

// A dBASE IV memo file says its block length in its header; 512 when it says nothing usable.
uint32_t dbase4_block_size(HFILE file) {
  uint8_t header[kHeaderBlockLengthOffset + 2];
  if (read_at(file, 0, header, sizeof header) != static_cast<int32_t>(sizeof header)) return kBlockSize;
  const uint32_t size = base::get_u16(header + kHeaderBlockLengthOffset);
  return size >= kSmallestBlock && size <= kLargestBlock ? size : kBlockSize;
}

// The dBASE IV memo at `block`: 1 when read, 0 when the block holds none, -1 after 640.
int read_dbase4_memo(engine::WorkArea& area, int64_t block, uint32_t maximum, std::string& text) {
  const HFILE file = open_memo_file(area);
  if (file == -1) return -1;
  const int64_t offset = block * dbase4_block_size(file);
  uint8_t header[kDbase4HeaderSize];
  if (read_at(file, offset, header, sizeof header) != static_cast<int32_t>(sizeof header) ||
      !std::equal(std::begin(kDbase4Mark), std::end(kDbase4Mark), header)) {
    return 0;
  }
  const uint32_t stored = base::get_u32(header + 4);
  const int64_t available = file_length(file) - offset - kDbase4HeaderSize;
  const uint32_t length = stored < kDbase4HeaderSize ? 0 : stored - kDbase4HeaderSize;
  if (available < 0 || length > available) {
    engine::report_error(engine::kErrFileRead, std::to_string(block));
    return -1;
  }
  text.assign(std::min(length, maximum), '\0');
  const auto wanted = static_cast<int32_t>(text.size());
  if (wanted > 0 && read_at(file, offset + kDbase4HeaderSize, text.data(), wanted) != wanted) return -1;
  return 1;
}

}  // namespace

int32_t read_any_memo(engine::WorkArea& area, int64_t block, uint32_t maximum, std::string& text,
                      StoredMemo& kind) {
  kind = StoredMemo::kText;
  if (!area.foxpro_layout && blob_at_block(area, block)) {
    kind = StoredMemo::kObject;
    text.clear();
    return 0;
  }
  if (dbase4_table(area)) {
    const int read = read_dbase4_memo(area, block, maximum, text);
    if (read != 0) return read < 0 ? -1 : 0;
  }
  return read_stored_memo_text(area, block, maximum, text) < 0 ? -1 : 0;
}

}  // namespace kordin::memo
