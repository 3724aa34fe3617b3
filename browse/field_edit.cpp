// KDEDITFIELDPROC and VBTESTEDITKEYS: beginning a field edit over the cell, checking what is
// typed, accepting or cancelling, writing the record and refreshing the browse it came from.
#include "browse/field_edit.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "browse/browse_font.h"
#include "browse/browse_range.h"
#include "browse/browse_windows.h"
#include "browse/commands.h"
#include "browse/field_edit_entry.h"
#include "browse/window_text.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/fields.h"
#include "engine/locks.h"
#include "engine/record_io.h"
#include "engine/record_write.h"
#include "engine/retry_prompt.h"
#include "engine/selection.h"
#include "engine/task_settings.h"
#include "engine/seams.h"
#include "engine/window_classes.h"
#include "kordin.h"
#include "index/descriptor.h"
#include "index/index_keys.h"
#include "expr/filter.h"

using namespace kordin;
using namespace kordin::browse;

namespace {

constexpr int kEntryBufferSize = 1025;  // at most 1024 characters are read

// The one field edit of the engine.
struct FieldEdit {
  bool active = false;
  HWND browse = 0;
  HWND window = 0;
  HWND edit = 0;
  // May belong to another work area than the browse; record_number is then the record of that
  // area.
  engine::FieldRef field;
  char type = 'C';
  int width = 0;
  int decimals = 0;
  int32_t record_number = 0;
  bool cancelled = false;
  // Whether the bar stood on the top row when the edit began; together with old_key it decides how
  // refresh_browse refills the window.
  bool first_row = false;
  std::string old_key;
  std::string initial;
  // The edit control's own procedure, to be called by VBTESTEDITKEYS and put back on closing.
  WNDPROC saved = nullptr;
  HFONT font = 0;
};

FieldEdit& edit_state() {
  static FieldEdit state;
  return state;
}

// Every message of the field edit is shown in a box whatever the error method, and nothing is
// recorded: it answers what the user is typing into the cell.
void show_message(int number) { KDERRORMSG(static_cast<int16_t>(number)); }

// Dates are shown and typed as the field's windows show them (four-digit years when asked).
std::string date_format() { return window_date_format(*engine::work_area_at(edit_state().field.area)); }

std::string read_entry(HWND edit) {
  char text[kEntryBufferSize] = {};
  GetWindowText(edit, text, sizeof text);
  return text;
}

std::string stored_bytes() { return std::string(engine::field_bytes(edit_state().field)); }

// The browse's index key of the record in the buffer, empty without an index.
std::string browse_key(const WindowRecord& record) {
  const index::IndexDescriptor* entry = index::descriptor_at(record.index);
  if (record.index < 0 || entry == nullptr) return std::string();
  uint8_t key[340] = {};
  if (!index::record_key(record.index, key)) return std::string();
  // The length comes from the index, not from a closing 0, so zero bytes inside a key are kept.
  return std::string(reinterpret_cast<char*>(key), static_cast<size_t>(entry->geometry.key_length));
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// The edited record heads the window: whether it still belongs there.
bool still_heads(const WindowRecord& record) {
  const FieldEdit& state = edit_state();
  engine::WorkArea& area = make_current(record);
  // The edited record is fetched first because the tests that follow judge the work area's current
  // record.
  if (engine::go_to_record(area, state.record_number) != engine::kMoved) return false;
  const index::IndexDescriptor* entry = index::descriptor_at(record.index);
  if (entry != nullptr && entry->condition != nullptr && expr::evaluate_truth(entry->condition) != 1) {
    return false;
  }
  if (beyond_top(record) || beyond_bottom(record) || !accepted(record)) return false;
  // Without an index an edit cannot shift the record's place; with one, the key must equal the key
  // from before the edit, letter case aside.
  return record.index < 0 || same_ignoring_case(browse_key(record), state.old_key);
}

void refresh_browse(WindowRecord& record) {
  const FieldEdit& state = edit_state();
  // The window can be refilled from its top row as long as that record is still a fitting start.
  // still_heads is asked only after an accepted edit of the top row, the case where the start
  // itself may have moved or dropped out.
  if (!state.first_row || state.cancelled || still_heads(record)) {
    clear_painted(record);
    fill_from(record, record.rows[0].record);
    settle(record);
    InvalidateRect(record.window, nullptr, TRUE);
    return;
  }
  // The top record no longer fits its place, say after ADAMS became MILLER in a name index.
  // Starting from it would show another stretch of the table, so its number is left in open_record
  // and the fill command is sent.
  open_record() = state.record_number;
  InvalidateRect(record.window, nullptr, TRUE);
  SendMessage(record.window, WM_COMMAND, kCommandFill, 0);
}

void put_back(const std::string& text) {
  SetWindowText(edit_state().edit, text.c_str());
  SetFocus(edit_state().edit);
}

// The text a refused entry is replaced by.
std::string put_back_text() {
  const FieldEdit& state = edit_state();
  // A date returns to the value in the record buffer, a logical to N, and the rest to the text
  // shown at the start.
  switch (state.type) {
    case 'D': return initial_text('D', stored_bytes(), 0, date_format());
    case 'L': return "N";
    default: return state.initial;
  }
}

void typed() {
  const std::string text = read_entry(edit_state().edit);
  if (text.empty()) return;
  if (const int error = keystroke_error(edit_state().type, text)) {
    show_message(error);
    put_back(put_back_text());
  }
}

void write_entry() {
  FieldEdit& state = edit_state();
  engine::WorkArea& area = *engine::work_area_at(state.field.area);
  // Area and record are set again: the browse's own area was made current after the edit opened,
  // and the record buffer may have moved since.
  engine::select_work_area(state.field.area);
  if (engine::go_to_record(area, state.record_number) != engine::kMoved) return;
  const std::string entry = read_entry(state.edit);
  const EntryCheck check = check_entry(state.type, entry, date_format());
  std::string stored = entry;
  // Dates and numbers are brought to their stored form; other types go in as typed.
  if (state.type == 'D') stored = stored_date(check.text, date_format());
  if (state.type == 'N') stored = stored_number(entry, state.width, state.decimals);
  engine::put_text(state.field, stored);
  // As KDWRITE: another program holding the record is asked about again and again.
  while (engine::write_record(area, state.record_number) == engine::kMoveBusy &&
         engine::retry_prompt(engine::kRetryWrite)) {
  }
  engine::release_locks(area, -1);
}

void accept() {
  FieldEdit& state = edit_state();
  const EntryCheck check = check_entry(state.type, read_entry(state.edit), date_format());
  if (check.error != 0) {
    show_message(check.error);
    if (state.type == 'D') {
      engine::WorkArea& area = *engine::work_area_at(state.field.area);
      engine::go_to_record(area, state.record_number);
    }
    put_back(put_back_text());
    return;
  }
  write_entry();
  SendMessage(state.window, WM_CLOSE, 0, 0);
}

void create_edit_control(HWND window) {
  FieldEdit& state = edit_state();
  WindowRecord* record = find_record(state.browse);
  state.cancelled = false;
  engine::WorkArea& area = make_current(*record);
  state.first_row = record->rows[0].current != 0;
  state.old_key = browse_key(*record);
  state.edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0, window,
                            static_cast<HMENU>(kFieldEditControl), engine::engine().instance, nullptr);
  state.font = create_browse_font(area);
  if (state.font != 0) {
    SendMessage(window, WM_SETFONT, static_cast<WPARAM>(state.font), 0);
    SendMessage(state.edit, WM_SETFONT, static_cast<WPARAM>(state.font), 0);
  }
  const size_t limit = state.type == 'D' ? std::max(static_cast<size_t>(state.width), date_format().size())
                                         : static_cast<size_t>(state.width);
  SendMessage(state.edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  state.saved = reinterpret_cast<WNDPROC>(
      SetWindowLong(state.edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(VBTESTEDITKEYS)));
  engine::select_work_area(state.field.area);
  if (state.type == 'L' && stored_bytes()[0] == ' ') engine::put_text(state.field, "N");
  state.initial = initial_text(state.type, stored_bytes(), state.decimals, date_format());
  SetWindowText(state.edit, state.initial.c_str());
  make_current(*record);
}

void close_edit(HWND window) {
  FieldEdit& state = edit_state();
  if (state.edit != 0 && state.saved != nullptr) {
    SetWindowLong(state.edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(state.saved));
  }
  if (state.font != 0) DeleteObject(state.font);
  state.font = 0;
  state.active = false;
  const HWND browse_window = state.browse;
  // The browse may be gone by now, and then there is nothing to refresh. Otherwise the refresh
  // still reads cancelled, first_row and old_key, which stay set from this edit.
  if (WindowRecord* record = find_record(browse_window)) {
    make_current(*record);
    refresh_browse(*record);
  }
  DestroyWindow(window);
  state.window = state.edit = 0;
  state.saved = nullptr;
  if (IsWindow(browse_window)) SetFocus(browse_window);
}

// The last column whose text starts at or left of client x (scrolled by the window's
// horizontal position).
int column_under(const WindowRecord& record, int x) {
  // With 10 columns scrolled at 8 pixels, x 50 becomes 130; text starts of 0, 80 and 160 then give
  // column 1. Left of the first start the answer is 0.
  const int scrolled = x + record.horizontal_position * record.font.char_width;
  int column = 0;
  for (size_t i = 0; i < record.column_positions.size(); ++i) {
    if (record.column_positions[i] <= scrolled) column = static_cast<int>(i);
  }
  return column;
}

// The field of a column (the window's work area made current again); 501 or 502 refused.
engine::FieldRef field_of_column(WindowRecord& record, int column, int32_t& record_number) {
  engine::FieldRef field;
  if (!record.columns.empty()) {
    const engine::BrowseColumn& declared = record.columns[column];
    if (declared.kind != engine::kFieldColumn) {
      show_message(engine::kErrCannotEditExpression);
      return {};
    }
    field = engine::find_field_in(declared.work_area, declared.source, true);
    if (engine::WorkArea* other = engine::work_area_at(declared.work_area)) {
      record_number = other->record_number;
    }
  } else {
    field = engine::FieldRef{record.work_area, column};
  }
  const engine::FieldDescriptor* descriptor = engine::field_descriptor(field);
  if (descriptor != nullptr && descriptor->type == 'M') {
    show_message(engine::kErrCannotEditMemo);
    return {};
  }
  return descriptor != nullptr ? field : engine::FieldRef{};
}

void begin_field_edit(WindowRecord& record, int x) {
  engine::WorkArea& area = make_current(record);
  const dialogs::FontMetrics font = measure_browse_font(area.browse);
  const RowEntry& row = record.rows[static_cast<size_t>(current_row(record))];
  // An empty row has record 0 and cannot be edited.
  if (row.record == 0 || engine::go_to_record(area, row.record) != engine::kMoved) return;
  int32_t record_number = area.record_number;
  const int column = column_under(record, x);
  const engine::FieldRef field = field_of_column(record, column, record_number);
  make_current(record);
  if (!field.valid()) {
    engine::release_locks(area, -1);
    return;
  }
  const engine::FieldDescriptor& descriptor = *engine::field_descriptor(field);
  FieldEdit& state = edit_state();
  // The state must be complete before CreateWindow, because WM_CREATE builds the edit control from
  // it.
  state.active = true;
  state.browse = record.window;
  state.field = field;
  state.type = descriptor.type;
  state.width = descriptor.length;
  state.decimals = descriptor.decimals;
  state.record_number = record_number;
  const int scrolled = record.horizontal_position * font.char_width;
  // Column position less the scroll: a column at 160 scrolled by 10 characters of 8 starts at 80,
  // and one 12 characters wide gets 80 pixels, two characters being left out.
  const int left = record.column_positions[static_cast<size_t>(column)] - scrolled;
  const int width = (record.column_widths[static_cast<size_t>(column)] - 2) * font.char_width;
  const int height = 2 * font.external_leading + font.char_height;
  engine::register_window_classes(engine::current_task_settings().language);
  state.window = CreateWindow("FieldEdit", "", WS_CHILD | WS_BORDER, left, row.top, width, height,
                              record.window, 0, engine::engine().instance, nullptr);
  // The locks are not held while the user types; write_entry fetches the record again before it
  // writes.
  engine::release_locks(area, -1);
  ShowWindow(state.window, SW_SHOW);
  UpdateWindow(state.window);
  SetFocus(state.window);
}

}  // namespace

namespace kordin::browse {

bool field_edit_active() { return edit_state().active; }
// Guarded by `active`, as the stored handle outlasts the edit.
HWND field_edit_owner() { return edit_state().active ? edit_state().browse : 0; }
HWND field_edit_window() { return edit_state().window; }
HWND field_edit_control() { return edit_state().edit; }

void double_click_edit(WindowRecord& record, int x) {
  if (record.data_window) {
    show_message(engine::kErrFieldEditDataOnly);
  } else if (field_edit_active()) {
    show_message(engine::kErrOneFieldEdit);
  } else {
    begin_field_edit(record, x);
  }
}

void forget_field_edit(HWND browse_window) {
  // Only the flag is dropped, and only for that browse, so an edit over another window goes on.
  if (edit_state().active && edit_state().browse == browse_window) edit_state().active = false;
}

void install_field_edit() { engine::set_window_class_procedure(engine::kFieldEditClass, KDEDITFIELDPROC); }

}  // namespace kordin::browse

KORDIN_API LRESULT KDEDITFIELDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  FieldEdit& state = edit_state();
  switch (message) {
    case WM_CREATE:
      if (find_record(state.browse) == nullptr) return -1;
      state.window = window;
      create_edit_control(window);
      return 0;
    case WM_SIZE:
      MoveWindow(state.edit, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      return 0;
    case WM_SETFOCUS: SetFocus(state.edit); return 0;
    case WM_COMMAND:
      if (LOWORD(wparam) == kFieldEditControl && HIWORD(lparam) == EN_UPDATE) {
        typed();
      } else if (LOWORD(wparam) == kFieldEditControl && HIWORD(lparam) == EN_ERRSPACE) {
        show_message(engine::kErrEditOutOfSpace);
      } else if (LOWORD(wparam) == kFieldEditAccept && lparam == 0) {
        accept();
      } else if (LOWORD(wparam) == kFieldEditCancel && lparam == 0) {
        state.cancelled = true;
        SendMessage(window, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_CLOSE: close_edit(window); return 0;
    case WM_DESTROY:
      // Destroyed with its browse window rather than closed: the edit is over all the same.
      if (state.window == window) {
        if (state.font != 0) DeleteObject(state.font);
        state = FieldEdit{};
      }
      return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
  }
}

KORDIN_API LRESULT VBTESTEDITKEYS(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Copied first, because Enter and Esc can run close_edit inside SendMessage, which clears both.
  const WNDPROC saved = edit_state().saved;
  const HWND field_window = edit_state().window;
  if (message == WM_CHAR && wparam == 13) SendMessage(field_window, WM_COMMAND, kFieldEditAccept, 0);
  if (message == WM_CHAR && wparam == 27) SendMessage(field_window, WM_COMMAND, kFieldEditCancel, 0);
  // The edit was closed and the control destroyed, so there is nothing left to pass the key to.
  if (!IsWindow(window)) return 0;
  return CallWindowProc(saved != nullptr ? saved : DefWindowProc, window, message, wparam, lparam);
}
