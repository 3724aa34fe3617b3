#include "bulk/column_plan.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "engine/field_descriptor.h"
#include "platform/kernel/files.h"

namespace kordin::bulk {

namespace {

constexpr size_t kTableHeader = 32;
constexpr size_t kDescriptor = 32;
constexpr size_t kFlagsOffset = 18;
constexpr size_t kDriverOffset = 29;
constexpr uint8_t kFlagSystem = 0x01;
constexpr uint8_t kFlagNullable = 0x02;
constexpr uint8_t kFoxProVersions[] = {0x30, 0x31, 0x32, 0xF5, 0xFB};

bool null_flags_name(std::string_view name) {
  constexpr std::string_view kName = "_NULLFLAGS";
  if (name.size() != kName.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != kName[i]) return false;
  }
  return true;
}

bool foxpro_version(uint8_t version) {
  for (const uint8_t v : kFoxProVersions) {
    if (version == v) return true;
  }
  return false;
}

// The kind of a field's values, as the tool shows each type.
kordin_bulk_kind kind_of(const ColumnPlan& column, bool foxpro, uint32_t flags) {
  const std::string_view known = foxpro ? "CNFDLMIYTBV" : "CNFDLM";
  if (known.find(column.type) == std::string_view::npos) return KORDIN_BULK_BYTES;
  const std::string_view stored = foxpro ? "NFDIYBT" : "NFD";
  if ((flags & KORDIN_BULK_STORED) && stored.find(column.type) != std::string_view::npos) return KORDIN_BULK_BYTES;
  const bool memos = (flags & KORDIN_BULK_MEMOS) != 0;
  switch (column.type) {
    case 'N':
    case 'F':
      return column.decimals == 0 && column.length <= 18 ? KORDIN_BULK_INT64 : KORDIN_BULK_DOUBLE;
    case 'D':
      return KORDIN_BULK_DATE;
    case 'L':
      return KORDIN_BULK_LOGICAL;
    case 'M':
      return memos ? KORDIN_BULK_TEXT : KORDIN_BULK_NONE;
    case 'I':
      return column.length == 4 ? KORDIN_BULK_INT64 : KORDIN_BULK_BYTES;
    case 'Y':
    case 'B':
      return column.length == 8 ? KORDIN_BULK_DOUBLE : KORDIN_BULK_BYTES;
    case 'T':
      return column.length == 8 ? KORDIN_BULK_TIMESTAMP : KORDIN_BULK_BYTES;
    default:
      return KORDIN_BULK_TEXT;
  }
}

std::vector<uint8_t> read_header(engine::WorkArea& area) {
  std::vector<uint8_t> header(engine::header_length(area));
  const UINT got = kernel::read_at(area.table_file, 0, header.data(), static_cast<UINT>(header.size()));
  header.resize(got == static_cast<UINT>(HFILE_ERROR) ? 0 : got);
  return header;
}

}  // namespace

TablePlan plan_table(engine::WorkArea& area, uint32_t read_flags) {
  TablePlan plan;
  const std::vector<uint8_t> header = read_header(area);
  plan.foxpro = !header.empty() && foxpro_version(header[0]);
  plan.driver = header.size() > kDriverOffset ? header[kDriverOffset] : 0;
  int bit = 0;
  for (int i = 0; i < area.field_count; ++i) {
    const engine::FieldDescriptor& field = area.fields[i];
    ColumnPlan column;
    std::memcpy(column.name, field.name, sizeof column.name);
    column.name[sizeof column.name - 1] = '\0';
    column.type = field.type;
    column.length = field.length;
    column.decimals = field.decimals;
    column.offset = field.offset;
    column.kind = kind_of(column, plan.foxpro, read_flags);
    column.memo = column.type == 'M' && (read_flags & KORDIN_BULK_MEMOS) != 0;
    const size_t at = kTableHeader + kDescriptor * static_cast<size_t>(i);
    const uint8_t flags = at + kDescriptor <= header.size() ? header[at + kFlagsOffset] : 0;
    const bool system = (flags & kFlagSystem) != 0 || column.type == '0';
    if (plan.foxpro && !system) {
      if (flags & kFlagNullable) column.null_bit = bit++;
      if (column.type == 'V' || column.type == 'Q') column.varlength_bit = bit++;
    }
    if (column.type == '0' && null_flags_name(column.name)) plan.null_flags = column.offset;
    plan.columns.push_back(column);
  }
  return plan;
}

}  // namespace kordin::bulk
