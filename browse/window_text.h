// How a browse window shows its table's text beyond the field bytes (KDXWINDOWTEXT): the code
// page of its font, dates with four-digit years, and memo columns with the start of their text.
#pragma once

#include <string>

#include "browse/window_record.h"
#include "engine/fields.h"
#include "engine/work_area.h"

namespace kordin::browse {

// The date format the windows of the work area show and take dates in: the task's, with its
// two-digit year ("YY" without "CC") widened to "CCYY" when the area asks for four-digit years.
std::string window_date_format(const engine::WorkArea& area);

// True when the area's memo columns show their text.
bool shows_memo_text(const engine::WorkArea& area);

// The start of a memo's text for a cell `width` characters wide: its first line, controls as
// blanks; "(binary object)" for a BLOB; empty without a memo. A memo that cannot be read shows
// empty, its error reported once for the window.
std::string memo_cell_text(const WindowRecord& record, engine::FieldRef field, int width);

}  // namespace kordin::browse
