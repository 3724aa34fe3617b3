#include "batch_cells.h"

namespace kordin_tool {

namespace {

std::string_view bytes_of(const kordin_bulk_column& column, int32_t row) {
  return std::string_view(column.bytes + column.offsets[row],
                          static_cast<size_t>(column.offsets[row + 1] - column.offsets[row]));
}

}  // namespace

BatchCells::BatchCells(const TableFacts& facts, const std::vector<const TableField*>& columns)
    : facts_(facts), fields_(columns), scratch_(columns.size()) {
  for (const TableField* field : columns) {
    indexes_.push_back(static_cast<size_t>(field - facts.fields.data()));
    const bool hex = shown_as_hex(facts, field->type);
    const bool text = !hex && (field->type == 'C' || field->type == 'V' || field->type == 'M');
    readings_.push_back(text                                             ? Reading::kText
                        : hex                                            ? Reading::kStored
                        : field->type == 'L'                             ? Reading::kLogical
                        : field->type == 'N' || field->type == 'F'       ? Reading::kDecimal
                        : field->type == 'D'                             ? Reading::kDate
                                                                         : Reading::kStored);
  }
}

Cell BatchCells::cell(const kordin_bulk_batch& batch, size_t i, int32_t row) {
  const kordin_bulk_column& column = batch.columns[indexes_[i]];
  if (column.nulls[row] != 0) return {};
  std::string& text = scratch_[i];
  switch (readings_[i]) {
    case Reading::kText:
      return {ValueKind::kText, bytes_of(column, row)};
    case Reading::kLogical:
      return {ValueKind::kLogical, static_cast<const uint8_t*>(column.values)[row] ? "true" : "false"};
    case Reading::kDecimal: {
      Cell cell;
      cell.kind = decimal_shown(bytes_of(column, row), text, cell.text);
      return cell;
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
