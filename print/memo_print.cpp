#include "print/memo_print.h"

#include <algorithm>
#include <vector>

#include "print/print_job.h"
#include "print/printer_list.h"

namespace kordin::print {

int print_memo_text(HINSTANCE, HWND owner, HWND edit) {
  // The EDIT control counts an empty text as one line: a memo without text has none to print.
  if (GetWindowTextLength(edit) == 0) return 0;
  const int lines = static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
  if (lines <= 0) return 0;
  const HDC printer = default_printer_dc();
  if (!printer) return 1;
  TEXTMETRIC tm;
  GetTextMetrics(printer, &tm);
  const int line_height = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
  const int per_line = std::max(1, GetDeviceCaps(printer, HORZRES) / std::max(1, static_cast<int>(tm.tmAveCharWidth)));
  const int per_page = std::max(1, GetDeviceCaps(printer, VERTRES) / line_height);
  const int pages = (lines + per_page - 1) / per_page;
  // The buffer's first word tells EM_GETLINE how much it may copy: longer lines are cut.
  std::vector<char> buffer(static_cast<size_t>(std::max(per_line, 2)));
  const JobResult result = run_print_job(printer, owner, JobKind::kMemo, [&](HDC dc, int page) {
    const int first = (page - 1) * per_page;
    for (int i = first; i < std::min(lines, first + per_page); ++i) {
      buffer[0] = static_cast<char>(per_line & 0xFF);
      buffer[1] = static_cast<char>((per_line >> 8) & 0xFF);
      const int n = static_cast<int>(SendMessage(edit, EM_GETLINE, static_cast<WPARAM>(i),
                                                 reinterpret_cast<LPARAM>(buffer.data())));
      if (n > 0) TextOut(dc, 0, (i - first) * line_height, buffer.data(), std::min(n, per_line));
    }
    return page < pages;
  });
  return result == JobResult::kFailed ? 1 : 0;
}

}  // namespace kordin::print
