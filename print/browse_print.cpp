#include "print/browse_print.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "browse/browse_range.h"
#include "browse/browse_windows.h"
#include "browse/column_layout.h"
#include "engine/record_io.h"
#include "engine/task_settings.h"
#include "engine/text.h"
#include "print/print_job.h"
#include "print/printer_list.h"

namespace kordin::print {
namespace {

// Each column's text copied into a line of blanks at its start; the columns start at the
// running sum of the window's column widths, and a column starting beyond the line ends it.
template <typename ColumnText>
std::string columns_line(const browse::WindowRecord& record, int per_line, ColumnText text_of) {
  // The line keeps exactly per_line characters, since each replace writes as many as it removes.
  // With per_line 10 and a column starting at 8, a text of 5 characters gives only its first 2.
  std::string line(static_cast<size_t>(per_line), ' ');
  const int total = browse::column_total(record);
  int start = 0;
  for (int column = 0; column < total && start < per_line; ++column) {
    const std::string text = text_of(column);
    line.replace(static_cast<size_t>(start), std::min<size_t>(text.size(), static_cast<size_t>(per_line - start)),
                 text, 0, std::min<size_t>(text.size(), static_cast<size_t>(per_line - start)));
    if (static_cast<size_t>(column) < record.column_widths.size()) start += record.column_widths[static_cast<size_t>(column)];
  }
  return line;
}

void text_line(HDC dc, int line, int line_height, const std::string& text) {
  TextOut(dc, 0, line * line_height, text.data(), static_cast<int>(text.size()));
}

// The printer's font reading the table's text in the area's window code page (0 without one);
// the page header stays in the printer's own font.
HFONT table_text_font(HDC printer, const engine::WorkArea& area) {
  if (area.window_code_page == 0) return 0;
  const HGDIOBJ current = SelectObject(printer, GetStockObject(SYSTEM_FONT));
  SelectObject(printer, current);
  LOGFONT font{};
  if (GetObject(current, sizeof font, &font) == 0) return 0;
  return CreateCodePageFont(&font, static_cast<UINT>(area.window_code_page));
}

}  // namespace

// Clamping keeps the offsets inside the name tables, three letters to a name: weekday 3 starts at
// 9 (Wed), month 2 at 3 (Feb). The remainders hold the numbers to their widths, so the usual 24
// characters fit the buffer.
std::string print_time_text(const kernel::LocalTime& t) {
  static const char kDays[] = "SunMonTueWedThuFriSat";
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const int day = std::clamp(t.weekday, 0, 6), month = std::clamp(t.month, 1, 12) - 1;
  char text[32];
  std::snprintf(text, sizeof text, "%.3s %.3s %2d %02d:%02d:%02d %04d", kDays + day * 3, kMonths + month * 3,
                t.day % 100, t.hour % 100, t.minute % 100, t.second % 100, t.year % 10000);
  return text;
}

std::string page_header_text(int language, unsigned page) {
  const char* format = ": Page %u";  // English and French
  switch (language) {
    case engine::kGerman: format = ": Seite %u"; break;
    // The byte E1 is the accented a of the Windows character set; the escape ends there because g
    // is no hexadecimal digit.
    case engine::kSpanish: format = ": P\xE1gina %u"; break;
    case engine::kItalian:
    case engine::kDutch: format = ": Pagina %u"; break;
    default: break;
  }
  char text[32];
  std::snprintf(text, sizeof text, format, page);
  return text;
}

void print_browse_table(HINSTANCE, HWND window) {
  browse::WindowRecord* found = browse::find_record(window);
  if (found == nullptr) return;
  browse::WindowRecord& record = *found;
  const HDC printer = default_printer_dc();
  if (!printer) return;
  TEXTMETRIC tm;
  GetTextMetrics(printer, &tm);
  const int line_height = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
  const int per_page = std::max(4, GetDeviceCaps(printer, VERTRES) / line_height);
  const int per_line = std::max(1, GetDeviceCaps(printer, HORZRES) / std::max(1, static_cast<int>(tm.tmAveCharWidth)));
  const int language = engine::current_task_settings().language;
  const std::string title(engine::trim_right(record.title));
  // The printout shows the stored texts: lowercase display is the screen's alone.
  const int16_t lowercase = record.lowercase;
  record.lowercase = 0;
  engine::WorkArea& area = browse::make_current(record);
  if (record.column_widths.size() != static_cast<size_t>(browse::column_total(record))) {
    browse::lay_out_columns(record);
  }
  const std::string headings =
      columns_line(record, per_line, [&](int column) { return browse::column_heading(record, column); });
  bool ended = area.eof;
  int32_t next = area.record_number;
  const HFONT table_font = table_text_font(printer, area);
  run_print_job(printer, window, JobKind::kBrowse, [&](HDC dc, int page) {
    // Between pages the abort procedure dispatches messages, and a repaint moves the table.
    browse::make_current(record);
    if (!ended && area.record_number != next) engine::go_to_record(area, next);
    const std::string header = title + page_header_text(language, static_cast<unsigned>(page)) + "   " +
                               print_time_text(kernel::local_time());
    text_line(dc, 0, line_height, header);
    const HGDIOBJ printer_font = table_font ? SelectObject(dc, table_font) : 0;
    text_line(dc, 2, line_height, headings);
    for (int line = 3; line < per_page && !ended; ++line) {
      text_line(dc, line, line_height,
                columns_line(record, per_line, [&](int column) { return browse::cell_text(record, column).text; }));
      ended = !browse::step_forward(record);
    }
    if (printer_font) SelectObject(dc, printer_font);
    next = area.record_number;
    browse::settle(record);
    return !ended;
  });
  if (table_font) DeleteObject(table_font);
  if (browse::find_record(window) == &record) record.lowercase = lowercase;
}

}  // namespace kordin::print
