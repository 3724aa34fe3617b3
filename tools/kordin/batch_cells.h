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

  // The value of listed column `i` in row `row` of the batch.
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

}  // namespace kordin_tool
