#include "browse/column_layout.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "browse/browse_font.h"
#include "browse/browse_range.h"
#include "browse/window_text.h"
#include "engine/engine_state.h"
#include "engine/fields.h"
#include "engine/selection.h"
#include "engine/task_settings.h"
#include "engine/text.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "base/dates.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"

namespace kordin::browse {

namespace {

constexpr int kMemoTextColumn = 30;  // the characters of a memo's text a column shows

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const engine::FieldDescriptor& field_of(const WindowRecord& record, int column) {
  return area_of(record).fields[column];
}

// The field a declared field column names, in the column's work area.
engine::FieldRef declared_field(const engine::BrowseColumn& column) {
  return engine::find_field_in(column.work_area, column.source, false);
}

// How many characters a field's cell shows: its length, a date's formatted length, a memo's
// text when the area shows it.
int shown_length(const engine::FieldDescriptor& field, const engine::WorkArea& area) {
  if (field.type == 'D') return std::max<int>(field.length, static_cast<int>(window_date_format(area).size()));
  if (field.type == 'M' && shows_memo_text(area)) return std::max<int>(field.length, kMemoTextColumn);
  return field.length;
}

// Evaluates an expression column in its work area: the result text, empty after an error.
std::string evaluate_column(const WindowRecord& record, const engine::BrowseColumn& column) {
  std::string text;
  // The expression is evaluated with the column's own work area selected, which may differ from
  // the window's. Afterwards the window's area is selected, whichever one was selected before the
  // call.
  engine::select_work_area(column.work_area);
  if (const char* result = expr::evaluate_text(column.source)) {
    // The length comes from the evaluator's state, not from a terminator, and the text is copied
    // before the area changes.
    text.assign(result, static_cast<size_t>(expr::expression_state().result_length));
  }
  engine::select_work_area(record.work_area);
  return text;
}

}  // namespace

void measure(WindowRecord& record) { record.font = measure_browse_font(area_of(record).browse); }

int column_total(const WindowRecord& record) {
  return !record.columns.empty() ? static_cast<int>(record.columns.size()) : area_of(record).field_count;
}

void lay_out_columns(WindowRecord& record) {
  const int total = column_total(record);
  record.column_widths.assign(static_cast<size_t>(total), 0);
  record.column_positions.assign(static_cast<size_t>(total), 0);
  int sum = 0;
  for (int i = 0; i < total; ++i) {
    int width = 0;
    int heading = 0;
    if (!record.columns.empty()) {
      const engine::BrowseColumn& column = record.columns[i];
      heading = static_cast<int>(std::strlen(column.heading));
      if (column.width > 0) {
        width = column.width;
      } else if (column.kind == engine::kFieldColumn) {
        const engine::FieldRef ref = declared_field(column);
        if (const engine::FieldDescriptor* d = engine::field_descriptor(ref)) {
          width = shown_length(*d, *engine::work_area_at(ref.area));
        }
      } else {
        width = static_cast<int>(evaluate_column(record, column).size());
      }
    } else {
      const engine::FieldDescriptor& field = field_of(record, i);
      width = shown_length(field, area_of(record));
      heading = static_cast<int>(engine::trim_right(std::string_view(field.name, strnlen(field.name, 11))).size());
    }
    width = std::max(width, heading) + 3;
    record.column_widths[static_cast<size_t>(i)] = static_cast<int16_t>(width);
    record.column_positions[static_cast<size_t>(i)] =
        static_cast<int16_t>(record.font.char_width + sum * record.font.char_width);
    sum += width;
  }
  record.total_width = static_cast<int16_t>(sum);
}

char column_kind(const WindowRecord& record, int column) {
  if (record.columns.empty()) return field_of(record, column).type;
  const engine::BrowseColumn& declared = record.columns[column];
  if (declared.kind == engine::kFieldColumn) {
    const engine::FieldDescriptor* d = engine::field_descriptor(declared_field(declared));
    // A column whose field cannot be found is treated as text.
    return d != nullptr ? d->type : 'C';
  }
  const std::string text = lower(declared.source);
  // Guesses the type from the source: "STR(PRICE,8,2)" is numeric, while "SUBSTR(NAME,1,3)" also
  // contains "str(" and has to be ruled out. An expression using both counts as text.
  return text.find("str(") != std::string::npos && text.find("substr(") == std::string::npos
             ? 'N'
             : 'C';
}

std::string column_heading(const WindowRecord& record, int column) {
  std::string heading;
  if (!record.columns.empty()) {
    heading = record.columns[column].heading;
  } else {
    const engine::FieldDescriptor& field = field_of(record, column);
    heading.assign(field.name, strnlen(field.name, 11));
  }
  heading = std::string(engine::trim_right(heading));
  return record.lowercase ? lower(heading) : heading;
}

CellText cell_text(const WindowRecord& record, int column) {
  CellText cell;
  const char kind = column_kind(record, column);
  if (!record.columns.empty() && record.columns[column].kind == engine::kExpressionColumn) {
    cell.text = evaluate_column(record, record.columns[column]);
    cell.width = static_cast<int>(cell.text.size());
  } else {
    engine::FieldRef ref;
    if (!record.columns.empty()) {
      ref = declared_field(record.columns[column]);
    } else {
      ref = engine::FieldRef{record.work_area, column};
    }
    if (const engine::FieldDescriptor* d = engine::field_descriptor(ref)) {
      const engine::WorkArea& area = *engine::work_area_at(ref.area);
      cell.text = d->type == 'M' && shows_memo_text(area)
                      ? memo_cell_text(record, ref, shown_length(*d, area))
                      : std::string(engine::field_text(ref, d->length));
      cell.width = d->length;
    }
  }
  if (kind == 'C' && record.lowercase) cell.text = lower(cell.text);
  if (kind == 'D' && cell.text.size() >= 8) {
    const engine::WorkArea& area = !record.columns.empty() ? *engine::work_area_at(record.columns[column].work_area)
                                                           : area_of(record);
    cell.text = base::format_date(cell.text.c_str(), window_date_format(area));
  }
  return cell;
}

COLORREF heading_shadow(COLORREF heading_colour) {
  // COLORREF keeps red in the lowest byte, so 0x0000FF is red. The six listed colours keep their
  // hue at half strength, 0xFF becoming 0x80.
  switch (heading_colour) {
    case 0x0000FF: return 0x000080;
    case 0x00FF00: return 0x008000;
    case 0xFF0000: return 0x800000;
    case 0x00FFFF: return 0x008080;
    case 0xFFFF00: return 0x808000;
    default: return 0x808080;  // white, black, light grey and every other colour
  }
}

}  // namespace kordin::browse
