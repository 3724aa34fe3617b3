#include "batch_rows.h"

#include <algorithm>
#include <cstring>

namespace kordin_tool {

namespace {

size_t value_width(int16_t kind) {
  switch (kind) {
    case KORDIN_BULK_INT64:
    case KORDIN_BULK_TIMESTAMP:
    case KORDIN_BULK_DOUBLE:
      return 8;
    case KORDIN_BULK_DATE:
      return 4;
    case KORDIN_BULK_LOGICAL:
      return 1;
    default:
      return 0;
  }
}

bool value_alike(const kordin_bulk_column& a, const kordin_bulk_column& b, int32_t row) {
  if (a.kind != b.kind || a.nulls[row] != b.nulls[row]) return false;
  if (a.nulls[row]) return true;
  if (a.kind == KORDIN_BULK_TEXT || a.kind == KORDIN_BULK_BYTES) {
    const int64_t length = a.offsets[row + 1] - a.offsets[row];
    return length == b.offsets[row + 1] - b.offsets[row] &&
           std::memcmp(a.bytes + a.offsets[row], b.bytes + b.offsets[row], static_cast<size_t>(length)) == 0;
  }
  const size_t width = value_width(a.kind);
  return width == 0 || std::memcmp(static_cast<const char*>(a.values) + width * static_cast<size_t>(row),
                                    static_cast<const char*>(b.values) + width * static_cast<size_t>(row), width) == 0;
}

}  // namespace

int32_t rows_alike(const kordin_bulk_batch& first, const kordin_bulk_batch& second) {
  const int32_t rows = std::min(first.rows, second.rows);
  if (first.column_count != second.column_count) return 0;
  for (int32_t row = 0; row < rows; ++row) {
    if (first.recnos[row] != second.recnos[row] || first.deleted[row] != second.deleted[row]) return row;
    for (int16_t c = 0; c < first.column_count; ++c) {
      if (!value_alike(first.columns[c], second.columns[c], row)) return row;
    }
  }
  return rows;
}

}  // namespace kordin_tool
