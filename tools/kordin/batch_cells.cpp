#include "batch_cells.h"

namespace kordin_tool {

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

}  // namespace kordin_tool
