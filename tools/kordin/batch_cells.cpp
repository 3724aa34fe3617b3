#include "batch_cells.h"

namespace kordin_tool {

BatchCells::BatchCells(const TableFacts& facts, const std::vector<const TableField*>& columns)
    : facts_(facts), fields_(columns), scratch_(columns.size()) {
  for (const TableField* field : columns) indexes_.push_back(static_cast<size_t>(field - facts.fields.data()));
}

Cell BatchCells::cell(const kordin_bulk_batch& batch, size_t i, int32_t row) {
  const kordin_bulk_column& column = batch.columns[indexes_[i]];
  if (column.nulls[row] != 0) return {};
  switch (column.kind) {
    case KORDIN_BULK_TEXT:
      return {ValueKind::kText, std::string_view(column.bytes + column.offsets[row],
                                                 static_cast<size_t>(column.offsets[row + 1] - column.offsets[row]))};
    case KORDIN_BULK_LOGICAL:
      return {ValueKind::kLogical, static_cast<const uint8_t*>(column.values)[row] ? "true" : "false"};
    case KORDIN_BULK_BYTES: {
      std::string& text = scratch_[i];
      text.clear();
      const std::string_view bytes(column.bytes + column.offsets[row],
                                   static_cast<size_t>(column.offsets[row + 1] - column.offsets[row]));
      return {stored_value(facts_, *fields_[i], bytes, text), text};
    }
    default:
      return {};
  }
}

}  // namespace kordin_tool
