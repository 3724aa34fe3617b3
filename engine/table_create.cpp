#include "engine/table_create.h"

#include <algorithm>
#include <cstring>

#include "engine/dbf_header.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/fields.h"
#include "engine/file_names.h"
#include "engine/locks.h"
#include "engine/maintenance_hooks.h"
#include "engine/seams.h"
#include "engine/tables.h"
#include "kordin_win_kernel.h"
#include "platform/kernel/dos_services.h"

namespace kordin::engine {

namespace {

constexpr int kSignificantNameLength = 10;
constexpr int kMaxNumericLength = 19;

struct NewHeader {
  std::vector<uint8_t> bytes;
  // Starts at 1 for the deletion mark in front of the fields. The full 32-bit sum is kept for
  // create_table's limit check, since the header takes only its low 16 bits.
  uint32_t record_length = 1;
  bool memo = false;
};

bool name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char new_field_type(char letter) {
  char type[2] = {letter, '\0'};
  AnsiUpper(type);
  // strchr also finds the terminating zero, so a zero letter needs its own test to become C. A
  // letter n gives N, and X gives C.
  return std::strchr("DLNMF", type[0]) && type[0] ? type[0] : 'C';
}

// Upper case, cut at the first character a field name cannot hold.
void new_field_name(const char* given, uint8_t* out) {
  char name[kFieldNameSize];
  std::memcpy(name, given, kFieldNameSize);
  AnsiUpperBuff(name, kSignificantNameLength);
  // Once a character is refused, everything after it is zeroed too: "Unit price" becomes "UNIT
  // PRICE" and then "UNIT".
  bool cut = false;
  for (int i = 0; i < kSignificantNameLength; ++i) {
    cut = cut || !name_character(name[i]);
    if (cut) name[i] = '\0';
  }
  name[kSignificantNameLength] = '\0';
  std::memcpy(out, name, kFieldNameSize);
}

// A number's length and decimals kept to what the format can show.
void numeric_size(uint32_t& length, uint32_t& decimals) {
  length = std::min<uint32_t>(length, kMaxNumericLength);
  if (length == 0) length = 1;
  // Decimals must leave room for a digit and the point: length 5 with 4 decimals is cut to 3, as
  // in 9.999, and lengths 1 and 2 get none.
  if (length <= 2) {
    decimals = 0;
  } else if (decimals >= length - 1) {
    decimals = length - 2;
  }
}

// The 32-byte descriptor of one new field; adds its length to the record length.
void describe_new_field(const FieldDescriptor& given, uint8_t* out, NewHeader& header) {
  new_field_name(given.name, out);
  const char type = new_field_type(given.type);
  out[kDescriptorTypeOffset] = static_cast<uint8_t>(type);
  // Only a character field can be longer than 255. Its high byte goes into the decimals byte
  // below, so length 300 is stored as 44 and 1 (1 x 256 + 44).
  uint32_t length = type == 'C' ? given.length : given.length & 0xFF;
  uint32_t decimals = given.decimals & 0xFF;
  if (length < 1) length = 1;
  if (type == 'L') length = 1;
  if (type == 'D') length = 8;
  if (type == 'M') {
    length = 10;
    header.memo = true;
  }
  if (type == 'N' || type == 'F') numeric_size(length, decimals);
  if (type == 'C') decimals = length >> 8;
  out[kDescriptorLengthOffset] = static_cast<uint8_t>(length);
  out[kDescriptorDecimalsOffset] = static_cast<uint8_t>(decimals);
  header.record_length += length;
}

NewHeader build_header(const std::vector<FieldDescriptor>& fields) {
  NewHeader header;
  const size_t n = fields.size();
  // Room for the header, the descriptors, a terminator and an end-of-file mark: three fields take
  // 32 + 96 + 2 = 130 bytes. The zero fill leaves the record count at 0.
  header.bytes.assign(kTableHeaderSize + kDescriptorSize * n + 2, 0);
  for (size_t i = 0; i < n; ++i) {
    describe_new_field(fields[i], &header.bytes[kTableHeaderSize * (i + 1)], header);
  }
  header.bytes[header.bytes.size() - 2] = kHeaderTerminator;
  header.bytes[header.bytes.size() - 1] = kEndOfFileMark;
  const kernel::LocalTime now = kernel::local_time();
  uint8_t* top = header.bytes.data();
  top[kVersionOffset] = header.memo ? kVersionWithMemo : kVersionPlain;
  top[kDateOffset] = static_cast<uint8_t>(now.year - 1900);
  top[kDateOffset + 1] = static_cast<uint8_t>(now.month);
  top[kDateOffset + 2] = static_cast<uint8_t>(now.day);
  // The end-of-file mark is not part of the header, so three fields give 129, the offset where the
  // first record will start.
  const auto length = static_cast<uint16_t>(header.bytes.size() - 1);
  top[kHeaderLengthOffset] = static_cast<uint8_t>(length);
  top[kHeaderLengthOffset + 1] = static_cast<uint8_t>(length >> 8);
  top[kRecordLengthOffset] = static_cast<uint8_t>(header.record_length);
  top[kRecordLengthOffset + 1] = static_cast<uint8_t>(header.record_length >> 8);
  return header;
}


// Closes the calling task's table of this name: false when the close failed.
bool close_own_table(const std::string& full_name) {
  const int open = find_own_table(full_name);
  if (open < 0) return true;
  // Closing works on the current work area, so the table found is made current first; the earlier
  // selection is not restored here.
  engine().current_area = static_cast<int16_t>(open);
  return close_current_work_area() == 0;
}

// A working file when the table is built under a working name (file_names.h).
int write_new_file(const std::string& full_name, const NewHeader& header, bool working) {
  const HFILE file = working ? create_working_file(full_name, {}) : open_file(full_name, kOpenReplace);
  if (file == -1) return -1;
  const auto size = static_cast<UINT>(header.bytes.size());
  const bool written = _lwrite(file, header.bytes.data(), size) == size;
  _lclose(file);
  if (!written) return report_error(kErrFileWrite, full_name), -1;
  return 0;
}

}  // namespace

std::string memo_name_for(const std::string& table_name) {
  return spelled_name(base_name(table_name, true, false), ".DBT");
}

int create_table(std::string_view name, const std::vector<FieldDescriptor>& fields) {
  return create_table_as(name, {}, fields);
}

int create_table_as(std::string_view name, std::string_view working,
                    const std::vector<FieldDescriptor>& fields) {
  const std::string full_name = default_extension(name, ".DBF");
  if (static_cast<int>(fields.size()) > kMaxFields) {
    report_error(kErrFileCreate, full_name);
    return -1;
  }
  // A name the work area cannot keep would open another file than the one created.
  if (full_name.size() >= kFileNameSize || default_extension(working, ".DBF").size() >= kFileNameSize) {
    report_error(kErrFileNameInvalid, full_name);
    return -1;
  }
  const NewHeader header = build_header(fields);
  // Refused before the file is touched: a table nobody could open would replace the old one.
  if (header.record_length >= static_cast<uint32_t>(kMaxRecordLength)) {
    report_error(kErrInvalidRecordLength, full_name);
    return -1;
  }
  if (!close_own_table(full_name)) return -1;
  const std::string spelt = spelled_name(working.empty() ? name : working, ".DBF");
  if (write_new_file(spelt, header, !working.empty()) != 0) return -1;
  const MemoMaintenance& memo = memo_maintenance();
  const std::string table_memo = working.empty() ? std::string() : memo_name_for(spelled_name(name, ".DBF"));
  if (header.memo && memo.create_memo_file && memo.create_memo_file(memo_name_for(spelt), {}, table_memo) != 0) {
    return -1;
  }
  return open_table(default_extension(spelt, ".DBF"), kOpenShared, false);
}

std::vector<FieldDescriptor> fields_from_texts(const char* texts, int count) {
  std::vector<FieldDescriptor> fields(static_cast<size_t>(std::max(count, 0)));
  for (size_t i = 0; i < fields.size(); ++i) {
    // The texts follow each other without separators. PRICE padded to ten characters and then
    // N00802 gives a field PRICE of type N, length 8, with 2 decimals.
    const std::string_view text(texts + i * kFieldTextSize, kFieldTextSize);
    FieldDescriptor& field = fields[i];
    std::memset(&field, 0, sizeof field);
    const std::string_view name = text.substr(0, kSignificantNameLength);
    const size_t end = name.find_last_not_of(' ');
    if (end != std::string_view::npos) std::memcpy(field.name, name.data(), end + 1);
    field.type = text[10];
    field.length = static_cast<uint16_t>(read_integer(text.substr(11, 3)));
    field.decimals = static_cast<uint16_t>(read_integer(text.substr(14, 2)));
  }
  return fields;
}

void close_created_table(int index, int previous) {
  EngineState& state = engine();
  state.current_area = static_cast<int16_t>(index);
  if (WorkArea* area = current_work_area()) {
    reset_work_area_defaults(*area);
    release_locks(*area, kReleaseEverything);
    close_current_work_area();
  }
  // The create itself may have closed the previous area, if that held a table of the new name.
  if (is_open_area(previous)) state.current_area = static_cast<int16_t>(previous);
}

}  // namespace kordin::engine
