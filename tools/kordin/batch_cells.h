// The values of a batch of the bulk read (numbers and dates read as stored) as list shows
// them: text as the batch decoded it, logicals, and the rest from the bytes the file holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "field_values.h"
#include "kordin_bulk.h"
#include "table_facts.h"

namespace kordin_tool {

// The flags list reads batches with.
constexpr uint32_t kListFlags = KORDIN_BULK_MEMOS | KORDIN_BULK_STORED;

struct Cell {
  ValueKind kind = ValueKind::kNull;
  std::string_view text;  // as Value's text; valid until the column's next cell
};

class BatchCells {
 public:
  // `columns` are the fields listed, each one of `facts`.
  BatchCells(const TableFacts& facts, const std::vector<const TableField*>& columns);

  size_t size() const { return fields_.size(); }

  // The value of listed column `i` in row `row` of the batch (inline: called for every cell).
  Cell cell(const kordin_bulk_batch& batch, size_t i, int32_t row);

 private:
  // How a column's values are read, chosen once.
  enum class Reading { kText, kLogical, kDecimal, kDate, kStored, kNull };
  const TableFacts& facts_;
  std::vector<const TableField*> fields_;
  std::vector<Reading> readings_;
  std::vector<size_t> indexes_;        // each column's place in the batch
  std::vector<std::string> scratch_;   // each column's text made from stored bytes
};

inline std::string_view bytes_of(const kordin_bulk_column& column, int32_t row) {
  return std::string_view(column.bytes + column.offsets[row],
                          static_cast<size_t>(column.offsets[row + 1] - column.offsets[row]));
}

inline Cell BatchCells::cell(const kordin_bulk_batch& batch, size_t i, int32_t row) {
  const kordin_bulk_column& column = batch.columns[indexes_[i]];
  if (column.nulls[row] != 0) return {};
  std::string& text = scratch_[i];
  switch (readings_[i]) {
    case Reading::kText:
      return {ValueKind::kText, bytes_of(column, row)};
    case Reading::kLogical:
      return {ValueKind::kLogical, static_cast<const uint8_t*>(column.values)[row] ? "true" : "false"};
    case Reading::kDecimal: {
      std::string_view shown;
      const ValueKind kind = decimal_shown(bytes_of(column, row), text, shown);
      return {kind, shown};
    }
    case Reading::kDate:
      text.clear();
      return {date_value(bytes_of(column, row), text), text};
    case Reading::kStored:
      text.clear();
      return {stored_value(facts_, *fields_[i], bytes_of(column, row), text), text};
    default:
      return {};
  }
}

}  // namespace kordin_tool
