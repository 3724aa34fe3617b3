// The columns of a browse window: how wide each is, where its text starts, what kind of data
// it aligns as, its heading, and the text of a cell.
#pragma once

#include <string>

#include "browse/window_record.h"

namespace kordin::browse {

// Measures the window's browse font into record.font.
void measure(WindowRecord& record);

// The number of columns shown: the declared ones, else every field of the table.
int column_total(const WindowRecord& record);

// Widths (characters, 3 more than the data or heading) and text positions (pixels) of every
// column, and the total width. Evaluates expression columns on the current record.
void lay_out_columns(WindowRecord& record);

// The type letter a column aligns and formats as: a field's type; an expression is "C", or
// "N" when its text has "str(" but not "substr(" in it.
char column_kind(const WindowRecord& record, int column);

// The heading: the declared heading or the field name, trailing blanks removed, lower case
// with lowercase display on.
std::string column_heading(const WindowRecord& record, int column);

// A cell of the current record, as drawn: the text and, for right-aligned numbers, the
// width it is aligned in. The column's work area is made current for the evaluation and the
// window's again afterwards.
struct CellText {
  std::string text;
  int width = 0;  // the field's display length or the expression result's length
};
CellText cell_text(const WindowRecord& record, int column);

// The three-dimensional heading shadow for a heading colour (grey for colours outside the
// table).
COLORREF heading_shadow(COLORREF heading_colour);

}  // namespace kordin::browse
