#include "memo/memo_text.h"

#include <algorithm>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/record_io.h"
#include "engine/task_settings.h"
#include "kordin_win_kernel.h"
#include "memo/area_selection.h"
#include "memo/dbt_layout.h"
#include "memo/fpt_memo.h"
#include "memo/memo_file.h"
#include "memo/memo_reference.h"
#include "memo/memo_write.h"
#include "memo/text_layout.h"

namespace kordin::memo {

namespace {

constexpr uint32_t kChunk = 4096;
// The character set conversions take 16-bit lengths.
constexpr size_t kConversionPiece = 65535;

bool stored_as_oem() { return engine::current_task_settings().ansi == 0; }

void oem_to_ansi(std::string& text) {
  for (size_t at = 0; at < text.size(); at += kConversionPiece) {
    const auto n = static_cast<UINT>(std::min(kConversionPiece, text.size() - at));
    OemToAnsiBuff(text.data() + at, text.data() + at, n);
  }
}

void ansi_to_oem(std::string& text) {
  for (size_t at = 0; at < text.size(); at += kConversionPiece) {
    const auto n = static_cast<UINT>(std::min(kConversionPiece, text.size() - at));
    AnsiToOemBuff(text.data() + at, text.data() + at, n);
  }
}

bool foreign_block(const std::string& bytes) {
  return bytes.size() >= kForeignMemoMinimum &&
         static_cast<uint8_t>(bytes[0]) == kForeignMemoMark &&
         static_cast<uint8_t>(bytes[1]) == kForeignMemoMark;
}

// The stored text from `offset`: chunk by chunk up to the first terminator, `maximum` bytes or
// the end of the file (a damaged memo without terminator). -1 after 640 or 1310.
int32_t read_stored_text(HFILE file, int64_t offset, uint32_t maximum, std::string& text) {
  text.clear();
  while (text.size() < maximum) {
    const size_t done = text.size();
    text.resize(done + kChunk);
    const int32_t got = read_at(file, offset + static_cast<int64_t>(done), text.data() + done,
                                static_cast<int32_t>(kChunk));
    if (got < 0) return -1;
    text.resize(done + static_cast<size_t>(got));
    if (done == 0 && foreign_block(text)) {
      engine::report_error(engine::kErrMemoType);
      return -1;
    }
    const size_t end = text.find(static_cast<char>(kTerminator), done);
    if (end != std::string::npos) {
      text.resize(end);
      break;
    }
    if (got < static_cast<int32_t>(kChunk)) break;
  }
  if (text.size() > maximum) text.resize(maximum);
  return static_cast<int32_t>(text.size());
}

// The text as the caller sees it: with the ANSI flag off, soft returns become blanks and the
// text is converted from OEM. The length.
int32_t finish_text(std::string stored, std::string& text) {
  if (stored_as_oem()) {
    replace_soft_returns(stored);
    oem_to_ansi(stored);
  }
  text = std::move(stored);
  return static_cast<int32_t>(text.size());
}

}  // namespace

int32_t read_memo_text(int area_index, int field, int32_t record, std::string& text,
                       uint32_t maximum) {
  engine::WorkArea* area = engine::work_area_at(area_index);
  if (!area) return -1;
  const int32_t count = engine::record_count(*area);
  if (count < 0) return -1;
  if (record > count) {
    engine::blank_buffer(*area);
    text.clear();
    return 0;
  }
  {
    AreaSelection selected(area_index);
    const int moved = engine::go_to_record(*area, record);
    if (moved != engine::kMoved) return moved < 0 ? moved : -1;
  }
  const int64_t block = memo_block(engine::FieldRef{area_index, field});
  if (block == 0) return 0;
  std::string stored;
  if (read_stored_memo_text(*area, block, maximum, stored) < 0) return -1;
  return finish_text(std::move(stored), text);
}

int32_t read_stored_memo_text(engine::WorkArea& area, int64_t block, uint32_t maximum, std::string& stored) {
  const HFILE file = open_memo_file(area);
  if (file == -1) return -1;
  if (area.foxpro_layout) {
    const auto block_length = static_cast<uint32_t>(area.memo_block_length);
    return read_fpt_text(file, block, block_length, maximum, stored);
  }
  // A reference past the end of the file is damage, not an empty memo.
  if (block * kBlockSize >= file_length(file)) {
    engine::report_error(engine::kErrFileRead, std::to_string(block));
    return -1;
  }
  return read_stored_text(file, block * kBlockSize, maximum, stored);
}

int32_t write_memo_text(int area_index, int field, int32_t record, std::string_view text) {
  engine::WorkArea* area = engine::work_area_at(area_index);
  if (!area) return -1;
  if (area->read_only) {
    engine::report_error(engine::kErrFileWrite);
    return -1;
  }
  if (text.empty()) return clear_memo_reference(area_index, field, record);
  std::string bytes(text);
  if (stored_as_oem()) ansi_to_oem(bytes);
  const auto needed = static_cast<uint32_t>(text.size() + 1);
  bytes += static_cast<char>(kTerminator);
  // A second terminator where the last block has room: some readers end a memo only there.
  if (needed % kBlockSize != 0) bytes += static_cast<char>(kTerminator);
  const int placed = place_memo(area_index, field, record, {bytes, needed});
  return placed == 0 ? static_cast<int32_t>(text.size()) : placed;
}

}  // namespace kordin::memo
