#include "memo/blob.h"

#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/large_io.h"
#include "kordin_win_kernel.h"
#include "memo/dbt_layout.h"
#include "memo/memo_file.h"
#include "memo/memo_reference.h"
#include "memo/memo_write.h"

namespace kordin::memo {

namespace {

using engine::report_error;

constexpr int kMinimumMajor = 3;

// Reads the BLOB header of the field's memo without reporting anything: false when there is
// no reference, the block lies past the end of the file or fewer than 15 bytes are there.
bool read_blob_header_at(engine::WorkArea& area, int64_t block, HFILE* file, uint8_t* header) {
  if (block <= 0) return false;
  *file = open_memo_file(area);
  if (*file == -1 || area.foxpro_layout) return false;  // FPT files hold no such objects
  const int64_t length = file_length(*file);
  if (length < block * kBlockSize + kBlobHeaderSize) return false;
  return read_at(*file, block * kBlockSize, header, kBlobHeaderSize) == static_cast<int32_t>(kBlobHeaderSize);
}

bool read_blob_header(engine::FieldRef ref, HFILE* file, int64_t* block, uint8_t* header) {
  engine::WorkArea* area = engine::work_area_at(ref.area);
  if (!area) return false;
  *block = memo_block(ref);
  return read_blob_header_at(*area, *block, file, header);
}

}  // namespace

bool parse_blob_header(const uint8_t* header, uint32_t* length) {
  // The comparison covers the 0 byte after the tag, so a text that merely begins with the same
  // seven letters and goes on does not match. `length` is left untouched on failure.
  if (std::memcmp(header, kBlobTag, kBlobTagSize) != 0) return false;
  if (header[kBlobKindOffset] != kBlobKind || header[kBlobKind2Offset] != kBlobKind2) {
    return false;
  }
  *length = base::get_u32(header + kBlobLengthOffset);
  return true;
}

void make_blob_header(uint32_t n, uint8_t* header) {
  std::memcpy(header, kBlobTag, kBlobTagSize);
  header[kBlobMarkOffset] = kTerminator;
  header[kBlobKindOffset] = kBlobKind;
  header[kBlobKind2Offset] = kBlobKind2;
  base::put_u32(header + kBlobLengthOffset, n);
}

bool huge_transfers_available() {
  // The low byte is the major version and the next byte the minor: 0x0A03 is 3.10 and passes,
  // 0x0003 is 3.0 and does not.
  const DWORD version = GetVersion();
  const int major = version & 0xFF;
  const int minor = (version >> 8) & 0xFF;
  return major > kMinimumMajor || (major == kMinimumMajor && minor > 0);
}

bool blob_at_block(engine::WorkArea& area, int64_t block) {
  HFILE file = -1;
  uint8_t header[kBlobHeaderSize];
  uint32_t length = 0;
  return read_blob_header_at(area, block, &file, header) && parse_blob_header(header, &length);
}

bool blob_present(engine::FieldRef ref) {
  HFILE file = -1;
  int64_t block = 0;
  uint8_t header[kBlobHeaderSize];
  uint32_t length = 0;
  return read_blob_header(ref, &file, &block, header) && parse_blob_header(header, &length);
}

bool locate_blob(engine::FieldRef ref, BlobData* data) {
  int64_t block = 0;
  uint8_t header[kBlobHeaderSize];
  if (!read_blob_header(ref, &data->file, &block, header)) return false;
  // With block 3 and a length of 100 the data starts at 1551 and the file must reach 1651; the sum
  // is made in 64 bits, so a huge length cannot wrap past the check.
  data->length = base::get_u32(header + kBlobLengthOffset);
  data->offset = block * kBlockSize + kBlobHeaderSize;
  // A damaged length must not make us allocate or read what the file does not hold.
  if (data->offset + data->length > file_length(data->file)) {
    report_error(engine::kErrFileRead, std::to_string(block));
    return false;
  }
  return true;
}

HGLOBAL read_blob_data(engine::FieldRef ref, uint32_t skip) {
  BlobData data;
  // Data no longer than `skip` counts as nothing to read, so the allocation below is never for
  // zero bytes.
  if (!locate_blob(ref, &data) || data.length <= skip) return 0;
  const uint32_t n = data.length - skip;
  const HGLOBAL block = GlobalAlloc(GHND, n);
  void* bytes = block ? GlobalLock(block) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    report_error(engine::kErrAllocation);
    return 0;
  }
  const int32_t got = read_at(data.file, data.offset + skip, bytes, static_cast<int32_t>(n));
  GlobalUnlock(block);
  if (got != static_cast<int32_t>(n)) {
    // Only a short read is reported here; a negative result returns 0 without a further report.
    if (got >= 0) report_error(engine::kErrFileRead);
    GlobalFree(block);
    return 0;
  }
  return block;
}

int write_blob(int area_index, int field, int32_t record, const void* data, uint32_t n) {
  if (!huge_transfers_available()) return 0;
  engine::WorkArea* area = engine::work_area_at(area_index);
  if (!area) return 0;
  if (area->read_only) {
    report_error(engine::kErrFileWrite);
    return 0;
  }
  // Added in 64 bits because 0xFFFFFFFF + 15 would wrap to 14 in 32 and pass the limit.
  const uint64_t total = uint64_t{n} + kBlobHeaderSize;
  if (total > INT32_MAX) {
    report_error(engine::kErrFileWrite);
    return 0;
  }
  std::string bytes(total, '\0');
  make_blob_header(n, reinterpret_cast<uint8_t*>(bytes.data()));
  // With n at 0 `data` is not touched and the object is a bare header.
  if (n) engine::copy_large(bytes.data() + kBlobHeaderSize, data, n);
  const auto total_length = static_cast<uint32_t>(total);
  // place_memo signals success with 0, which becomes the exports' -1 here.
  return place_memo(area_index, field, record, {bytes, total_length}) == 0 ? -1 : 0;
}

}  // namespace kordin::memo
