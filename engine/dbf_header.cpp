#include "engine/dbf_header.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "base/byte_order.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/field_descriptor.h"
#include "engine/locks.h"
#include "engine/memory_block.h"
#include "engine/task_settings.h"
#include "platform/kernel/charset.h"
#include "platform/kernel/dos_services.h"
#include "platform/kernel/files.h"

namespace kordin::engine {

namespace {

constexpr uint8_t kVersionFoxBase = 0x02;
constexpr uint8_t kVersionLevelMask = 0x07;
constexpr uint8_t kLevelDbase7 = 4;
constexpr uint8_t kFoxProVersions[] = {0x30, 0x31, 0x32, 0xF5, 0xFB};

// The number of descriptors: up to the terminator, or as many whole descriptors as fit.
int count_fields(const std::vector<uint8_t>& header) {
  size_t position = kTableHeaderSize;
  while (position < header.size() && header[position] != kHeaderTerminator &&
         position + kDescriptorSize <= header.size()) {
    position += kDescriptorSize;
  }
  // The table header takes one 32-byte step as well, so a terminator at byte 96 gives 96 / 32 - 1
  // = 2 fields.
  return static_cast<int>(position / kDescriptorSize) - 1;
}

// The header holds its descriptors and, after them, the terminator (a header without one
// holds whole descriptors only): at least the table header and a terminator.
bool header_length_fits(const std::vector<uint8_t>& header, int count) {
  const size_t end = kTableHeaderSize + kDescriptorSize * static_cast<size_t>(count);
  return header.size() > kTableHeaderSize && end <= header.size();
}

void describe_field(const uint8_t* raw, bool ansi, uint16_t offset, FieldDescriptor& field) {
  std::memcpy(field.name, raw, kFieldNameSize);
  // The eleventh byte becomes the terminator whatever the file holds, so a name has at most 10
  // characters.
  field.name[kFieldNameSize - 1] = '\0';
  if (!ansi) OemToAnsiBuff(field.name, field.name, kFieldNameSize - 1);
  AnsiUpperBuff(field.name, kFieldNameSize - 1);
  field.type = static_cast<char>(raw[kDescriptorTypeOffset]);
  if (field.type == 'C') {
    // A C field may be longer than 255: bytes 0x2C 0x01 give 300, with no decimals.
    field.length = base::get_u16(raw + kDescriptorLengthOffset);
    field.decimals = 0;
  } else {
    field.length = raw[kDescriptorLengthOffset];
    field.decimals = raw[kDescriptorDecimalsOffset];
  }
  field.offset = offset;
}

int fail(WorkArea& area, int number, const char* text) {
  _lclose(area.table_file);
  area.table_file = -1;
  free_table_blocks(area);
  report_error(number, text);
  return -1;
}

bool ends_with_end_of_file_mark(WorkArea& area, int64_t end) {
  uint8_t last = 0;
  return kernel::read_at(area.table_file, end - 1, &last, 1) == 1 && last == kEndOfFileMark;
}

// Reads the header copy and then the whole header; false when either is short.
bool read_raw_header(WorkArea& area, std::vector<uint8_t>& header) {
  if (_llseek(area.table_file, 0, 0) != 0) return false;
  if (_lread(area.table_file, area.header_copy, kHeaderCopySize) != kHeaderCopySize) return false;
  // Read as signed, so a stored length above 32767 turns negative and is refused below.
  const int16_t length = static_cast<int16_t>(base::get_u16(area.header_copy + kHeaderLengthOffset));
  if (length < 0) return false;
  header.resize(static_cast<size_t>(length));
  // Starts again at byte 0, so that positions in the vector equal offsets in the file.
  if (_llseek(area.table_file, 0, 0) != 0) return false;
  const UINT got = _lread(area.table_file, header.data(), static_cast<UINT>(length));
  return got == static_cast<UINT>(length);
}

}  // namespace

TableFamily table_family(uint8_t version) {
  // The low three bits carry the level: 0x8C & 0x07 is 4, while 0x83 gives 3 and goes on to the
  // FoxPro list.
  if (version == kVersionFoxBase || (version & kVersionLevelMask) == kLevelDbase7) {
    return TableFamily::kForeign;
  }
  for (const uint8_t foxpro : kFoxProVersions) {
    if (version == foxpro) return TableFamily::kFoxPro;
  }
  return TableFamily::kDbase;
}

void free_table_blocks(WorkArea& area) {
  free_block(area.read_ahead);
  area.read_ahead = nullptr;
  area.read_ahead_count = 0;
  free_block(area.fields);
  free_block(area.record_buffers);
  area.fields = nullptr;
  area.record_buffers = nullptr;
  // Points into record_buffers, so it is cleared and not freed.
  area.record = nullptr;
  area.field_count = 0;
}

int read_header(WorkArea& area) {
  std::vector<uint8_t> header;
  if (!read_raw_header(area, header)) return fail(area, kErrNotXbase, area.file_name);
  const TableFamily family = table_family(area.header_copy[kVersionOffset]);
  const int count = std::max(count_fields(header), 0);
  if (family == TableFamily::kForeign || !header_length_fits(header, count)) {
    return fail(area, kErrNotXbase, area.file_name);
  }
  const bool ansi = quiet_task_settings().ansi != 0;
  area.fields = static_cast<FieldDescriptor*>(
      allocate_block_or_report(static_cast<uint32_t>(sizeof(FieldDescriptor) * std::max(count, 1))));
  if (!area.fields) return fail(area, kErrOutOfMemory, nullptr);
  // Byte 0 of a record is the deletion flag, so fields of 10 and 5 bytes get offsets 1 and 11 and
  // the record length is 16.
  int running = 1;
  for (int i = 0; i < count; ++i) {
    describe_field(&header[kTableHeaderSize * (i + 1)], ansi, static_cast<uint16_t>(running),
                   area.fields[i]);
    running += area.fields[i].length;
    // Checked after each field, so an accepted total is at most 32767 and fits the 16-bit offsets
    // and record length.
    if (running >= kMaxRecordLength) return fail(area, kErrInvalidRecordLength, nullptr);
  }
  if (base::get_u16(&header[kRecordLengthOffset]) != running) return fail(area, kErrNotXbase, area.file_name);
  area.field_count = static_cast<int16_t>(count);
  area.record_length = static_cast<int16_t>(running);
  area.foxpro_layout = family == TableFamily::kFoxPro ? 1 : 0;
  // Two records and a terminator: a length of 16 takes 33 bytes, and record points at the second
  // half, byte 16.
  const uint32_t buffer_bytes = 2u * static_cast<uint32_t>(running) + 1;
  area.record_buffers = static_cast<char*>(allocate_block_or_report(buffer_bytes));
  if (!area.record_buffers) return fail(area, kErrOutOfMemory, nullptr);
  std::memset(area.record_buffers, ' ', buffer_bytes - 1);
  area.record_buffers[buffer_bytes - 1] = '\0';
  area.record = area.record_buffers + running;
  // Replaces the count read from the file by -1, for not known.
  set_cached_record_count(area, -1);
  return 0;
}

int32_t record_count_from_file(WorkArea& area) {
  const int64_t end = kernel::file_size(area.table_file);
  if (end < 0) {
    report_error(kErrZeroLength, area.file_name);
    return -1;
  }
  int64_t data = end - header_length(area);
  if (data <= 0 || area.record_length <= 0) return 0;
  // Elsewhere the mark is the start of a partial record, which the division drops.
  if (area.record_length == 1 && ends_with_end_of_file_mark(area, end)) --data;
  return static_cast<int32_t>(std::min<int64_t>(data / area.record_length, kLargestRecordNumber));
}

int write_header_date_and_count(WorkArea& area) {
  if (area.read_only) return 0;
  lock_append_for_header(area);
  // The cached count is taken when it is not negative; otherwise the file size decides.
  int32_t count = cached_record_count(area);
  if (count < 0) count = record_count_from_file(area);
  if (count < 0) count = 0;
  const kernel::LocalTime now = kernel::local_time();
  area.header_copy[kDateOffset] = static_cast<uint8_t>(now.year - 1900);
  area.header_copy[kDateOffset + 1] = static_cast<uint8_t>(now.month);
  area.header_copy[kDateOffset + 2] = static_cast<uint8_t>(now.day);
  uint8_t stamp[7];
  std::memcpy(stamp, area.header_copy + kDateOffset, 3);
  const uint32_t stored = static_cast<uint32_t>(count);
  // The count follows the date, low byte first: 1000 becomes E8 03 00 00. The header copy keeps
  // its cached count.
  for (int i = 0; i < 4; ++i) stamp[3 + i] = static_cast<uint8_t>(stored >> (8 * i));
  int result = 0;
  if (_llseek(area.table_file, kDateOffset, 0) != kDateOffset ||
      _lwrite(area.table_file, stamp, sizeof stamp) != sizeof stamp) {
    report_error(kErrFileWrite, area.file_name);
    result = -1;
  }
  release_locks(area, kReleaseEverything);
  return result;
}

}  // namespace kordin::engine
