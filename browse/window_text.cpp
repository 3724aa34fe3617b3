#include "browse/window_text.h"

#include "engine/engine_state.h"
#include "engine/errors.h"
#include "engine/task_settings.h"
#include "kordin_window_text.h"
#include "memo/blob.h"
#include "memo/memo_reference.h"
#include "memo/memo_text.h"

namespace kordin::browse {

namespace {

// A memo's first bytes: enough for any cell, never the whole of a long memo.
constexpr uint32_t kMemoCellBytes = 512;

}  // namespace

std::string window_date_format(const engine::WorkArea& area) {
  std::string format = engine::current_task_settings().date_format;
  if ((area.window_text_flags & KDX_FULL_YEARS) == 0 || format.find('C') != std::string::npos) return format;
  const size_t year = format.find("YY");
  if (year != std::string::npos) format.replace(year, 2, "CCYY");
  return format;
}

bool shows_memo_text(const engine::WorkArea& area) { return (area.window_text_flags & KDX_MEMO_TEXT) != 0; }

std::string memo_cell_text(const WindowRecord& record, engine::FieldRef field, int width) {
  if (!memo::memo_reference_present(field)) return {};
  if (memo::blob_present(field)) return "(binary object)";
  const engine::WorkArea& area = *engine::work_area_at(field.area);
  std::string text;
  const int32_t length =
      record.memo_error_reported ? -1 : memo::read_memo_text(field.area, field.field, area.record_number, text,
                                                             kMemoCellBytes);
  if (length < 0) {
    record.memo_error_reported = true;
    return {};
  }
  text.resize(static_cast<size_t>(length));
  const size_t line_end = text.find_first_of("\r\n");
  if (line_end != std::string::npos) text.resize(line_end);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  if (width >= 0 && text.size() > static_cast<size_t>(width)) text.resize(static_cast<size_t>(width));
  return text;
}

}  // namespace kordin::browse
