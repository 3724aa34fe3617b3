// Search and Find Next: from the current row's record (Find Next: the one after it) on, the
// first record of the browse range whose shown text holds the search text; Escape stops a
// long search. The bar moves to the record found, the window scrolls when it is elsewhere.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "browse/browse_range.h"
#include "browse/browse_windows.h"
#include "browse/column_layout.h"
#include "browse/commands.h"
#include "browse/joined_window.h"
#include "browse/painting.h"
#include "browse/scrolling.h"
#include "browse/search.h"
#include "browse/search_buffer.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/record_io.h"
#include "engine/task_settings.h"
#include "kordin.h"

namespace kordin::browse {

namespace {

constexpr unsigned kEscapeCheckInterval = 16;

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether the record in the buffer shows the text: in one of the declared columns, or
// anywhere in the record without them.
bool shows(const WindowRecord& record, const std::string& text) {
  if (!record.columns.empty()) {
    for (int column = 0; column < record.column_count; ++column) {
      if (lower(cell_text(record, column).text).find(text) != std::string::npos) return true;
    }
    return false;
  }
  const engine::WorkArea& area = area_of(record);
  const std::string whole(area.record, static_cast<size_t>(area.record_length));
  return lower(whole).find(text) != std::string::npos;
}

// Escape released while the search runs (looking at the queue also takes in what was typed).
bool escape_waiting(const WindowRecord& record) {
  MSG released;
  if (!PeekMessage(&released, record.window, WM_KEYUP, WM_KEYUP, PM_NOREMOVE)) return false;
  return released.wParam == VK_ESCAPE;
}

// Runs the records from the current one on: true on the first that shows the text.
bool look_forward(const WindowRecord& record, const std::string& text) {
  engine::WorkArea& area = area_of(record);
  const HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  bool found = false;
  unsigned looked = 0;
  while (!area.eof) {
    if (beyond_bottom(record)) break;
    if (accepted(record) && shows(record, text)) {
      found = true;
      break;
    }
    // The queue is looked at every few records: often enough for Escape to stop at once.
    if (looked++ % kEscapeCheckInterval == 0 && escape_waiting(record)) break;
    engine::skip_records(area, 1);
  }
  SetCursor(previous != 0 ? previous : LoadCursor(0, IDC_ARROW));
  return found;
}

void not_found(WindowRecord& record, int32_t start) {
  engine::go_to_record(area_of(record), start);
  settle(record);
  engine::report_error(engine::kErrSearchNotFound);
}

void enable_find_next(const WindowRecord& record, bool enable) {
  if (HMENU menu = GetMenu(record.window)) EnableMenuItem(menu, kCommandFindNext, enable ? MF_ENABLED : MF_GRAYED);
}

// Asks for the text with the Search dialog: false when it could not be shown.
bool ask(WindowRecord& record) {
  if (dialogs_busy().search) {
    engine::report_error(engine::kErrDialogInUse);
    return false;
  }
  dialogs_busy().search = true;
  const UINT name = search_template(engine::current_task_settings().language);
  DialogBox(engine::engine().instance, MAKEINTRESOURCE(name), record.window, KDSEARCHDIALOG);
  dialogs_busy().search = false;
  return true;
}

}  // namespace

// Moves the bar to found record `found`, scrolling the window when it is not shown.
void show_found(WindowRecord& record, int32_t found, int16_t input) {
  const int row = row_of_record(record, found);
  if (row >= 0) {
    move_bar(record, row);
    // Painted as WM_PAINT paints it: the joined window follows the bar.
    if (record.child_join_window != 0) {
      paint_window(record);
      follow_parent(record);
    }
    return;
  }
  for (RowEntry& entry : record.rows) entry.current = 0;
  if (found == record.top_record || found == record.bottom_record) {
    const int p = found == record.top_record ? 0 : record.vertical_maximum;
    SendMessage(record.window, WM_VSCROLL, kThumbPosition, MAKELPARAM(p, 0));
    engine::go_to_record(area_of(record), found);
    settle(record);
    return;
  }
  record.last_input = input;
  open_record() = found;
  const int p = std::clamp<int>(position_estimate(record, found), 1, std::max<int>(1, record.vertical_maximum));
  SendMessage(record.window, WM_VSCROLL, kThumbPosition, MAKELPARAM(p, 0));
  engine::go_to_record(area_of(record), found);
  settle(record);
}

void search(WindowRecord& record, int command) {
  clear_quick_search(record);
  SearchBuffer& buffer = search_buffer();
  buffer.found = true;
  std::strncpy(buffer.text, record.search_text, kSearchBufferSize - 1);
  buffer.text[kSearchBufferSize - 1] = '\0';
  if (command == kCommandSearch && !ask(record)) return;
  // Command 213 searches for the text the host set, which may be longer than the dialog's.
  std::string text = command == kCommandSearchText ? record.search_text : buffer.text;
  if (command != kCommandSearchText) {
    if (buffer.text[0] == '\0') enable_find_next(record, false);
    std::strncpy(record.search_text, buffer.text, kSearchTextSize - 1);
    if (!buffer.found) return;
  } else if (text.empty()) {
    return;
  }
  enable_find_next(record, true);
  engine::WorkArea& area = make_current(record);
  open_record() = area.record_number;
  if (!go_to_current_row(record)) return;
  settle(record);
  const int32_t start = area.record_number;
  if (command == kCommandFindNext) {
    engine::skip_records(area, 1);
    if (area.eof) {
      not_found(record, start);
      return;
    }
    if (beyond_bottom(record)) return;
  }
  buffer.found = look_forward(record, lower(text));
  record.click_armed = 1;
  if (!buffer.found) {
    not_found(record, start);
    return;
  }
  show_found(record, area.record_number, kInputSearch);
}

}  // namespace kordin::browse
