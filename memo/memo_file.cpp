#include "memo/memo_file.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/file_names.h"
#include "engine/large_io.h"
#include "engine/tables.h"
#include "engine/text.h"
#include "memo/dbt_layout.h"
#include "memo/fpt_memo.h"
#include "platform/kernel/files.h"

namespace kordin::memo {

namespace {

using engine::report_error;

constexpr int kSeekFromStart = 0;
constexpr int kSeekFromEnd = 2;

// _llseek works with a signed 32-bit offset, so anything above 2147483647 is refused before the
// cast could change it. Comparing the returned position also catches a failed seek.
bool seek(HFILE file, int64_t offset) {
  if (offset < 0 || offset > INT32_MAX) return false;
  return _llseek(file, static_cast<LONG>(offset), kSeekFromStart) == offset;
}

}  // namespace

std::string memo_file_name(const engine::WorkArea& area) {
  const std::string base = engine::base_name(area.file_name, true, false);
  if (!area.foxpro_layout) return base + ".DBT";
  // FoxPro's other tables keep theirs beside them as well: a database container's .DBC in
  // .DCT, a form's .SCX in .SCT, and so on.
  const std::string extension = std::string(area.file_name).substr(base.size());
  // The extension counts its dot, so the usual length is four: FORMS.SCX gives ".SC" plus "T",
  // while a missing or odd-length extension falls back to .FPT.
  if (extension.size() != 4 || extension == ".DBF") return base + ".FPT";
  if (extension == ".DBC") return base + ".DCT";
  return base + extension.substr(0, 3) + "T";
}

HFILE open_memo_file(engine::WorkArea& area) {
  if (area.memo_file != -1) return area.memo_file;
  // The memo file is shared as its table is: an exclusive table keeps its memo file to itself.
  const int sharing = area.exclusive ? engine::kOpenExclusive : engine::kOpenShared;
  const int mode = sharing | (area.read_only ? engine::kOpenReadOnly : 0);
  const HFILE file = engine::open_file(memo_file_name(area), mode);
  if (file == -1) return -1;
  const int32_t block_length = area.foxpro_layout ? fpt_block_size(file) : kBlockSize;
  // A negative size means the FPT header could not be used. The handle is closed here because the
  // work area does not hold it yet.
  if (block_length < 0) {
    _lclose(file);
    return -1;
  }
  // Stored only after both steps succeeded, so a failed open leaves -1 and the next call tries
  // again.
  area.memo_file = file;
  area.memo_block_length = static_cast<int16_t>(block_length);
  return file;
}

void close_memo_file(engine::WorkArea& area) {
  if (area.memo_file == -1) return;
  _lclose(area.memo_file);
  area.memo_file = -1;
}

int64_t file_length(HFILE file) {
  const LONG length = _llseek(file, 0, kSeekFromEnd);
  return length < 0 ? -1 : length;
}

int32_t read_at(HFILE file, int64_t offset, void* buffer, int32_t n) {
  if (!seek(file, offset)) {
    report_error(engine::kErrFileRead);
    return -1;
  }
  return engine::read_large(file, buffer, n);
}

int32_t write_at(HFILE file, int64_t offset, const void* buffer, int32_t n) {
  if (!seek(file, offset)) {
    report_error(engine::kErrFileWrite);
    return -1;
  }
  return engine::write_large(file, buffer, n, false);
}

int64_t read_next_free(HFILE file) {
  uint8_t bytes[4];
  const int32_t got = read_at(file, kNextFreeOffset, bytes, sizeof bytes);
  if (got < 0) return -1;
  // read_at can return fewer bytes without failing, as at the end of a file, so a truncated header
  // has to be caught here.
  if (got != static_cast<int32_t>(sizeof bytes)) {
    report_error(engine::kErrFileRead);
    return -1;
  }
  // Widening to 64 bits keeps even the largest block number distinct from the -1 of a failure.
  return base::get_u32(bytes);
}

int write_next_free(HFILE file, uint32_t block) {
  uint8_t bytes[kNextFreeMarkOffset + 1];
  base::put_u32(bytes, block);
  bytes[kNextFreeMarkOffset] = kTerminator;
  // Number and mark go out in a single write, and a result other than 0 becomes -1.
  return write_at(file, kNextFreeOffset, bytes, sizeof bytes) == 0 ? 0 : -1;
}

std::string new_memo_header(std::string_view base) {
  // Starting from zeros pads a base name shorter than its field.
  std::string header(kHeaderSize, '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(header.data());
  base::put_u32(bytes + kNextFreeOffset, kNewFileNextFree);
  const size_t name_length = std::min<size_t>(base.size(), kHeaderNameLength);
  std::memcpy(bytes + kHeaderNameOffset, base.data(), name_length);
  std::memcpy(bytes + kHeaderVersionOffset, kHeaderVersion, sizeof kHeaderVersion);
  // Low byte first: 512 is 0x0200, stored as 00 02.
  bytes[kHeaderBlockLengthOffset] = kBlockSize & 0xFF;
  bytes[kHeaderBlockLengthOffset + 1] = kBlockSize >> 8;
  return header;
}

int create_memo_file(const std::string& name, const std::string& like, const std::string& table_base) {
  const HFILE file = like.empty() && table_base.empty() ? engine::open_file(name, engine::kOpenReplace)
                                                        : engine::create_working_file(name, like);
  if (file == -1) return -1;
  const std::string base = engine::base_name(table_base.empty() ? name : table_base, false, false);
  const std::string header = new_memo_header(engine::to_upper(base));
  const UINT written = _lwrite(file, header.data(), static_cast<UINT>(header.size()));
  _lclose(file);
  if (written != header.size()) {
    report_error(engine::kErrFileWrite, name);
    return -1;
  }
  return 0;
}

}  // namespace kordin::memo
