/*
 * Menu commands come in through browse_command, which passes each to a handler working on the
 * window's record and its work area. A command that ends the browse stores a number through
 * record.result and then sends WM_CLOSE, so the result is in place before close_protocol posts the
 * message that stops the loop. The filter dialog and the table printer are reached through
 * replaceable function pointers, which lets one filter routine serve both the interactive command
 * and the text set by a host. The shared dialogs_busy flags refuse a second statistics, print or
 * filter dialog while the first is still open.
 */
#include "browse/commands.h"

#include <cstdio>

#include "browse/browse_range.h"
#include "browse/browse_windows.h"
#include "browse/painting.h"
#include "browse/scrolling.h"
#include "browse/joined_window.h"
#include "browse/search.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/utility_dialogs.h"
#include "engine/engine_state.h"
#include "engine/locks.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/record_io.h"
#include "engine/task_settings.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "expr/expression_state.h"

namespace kordin::browse {

namespace {

// In bytes; longer filter text is cut to this length without a message before it is compiled.
constexpr size_t kFilterTextLimit = 511;

bool the_filter_dialog(HWND owner, std::string& text) {
  return dialogs::run_filter_dialog(owner, engine::current_task_settings().language, text);
}
FilterDialog g_filter_dialog = the_filter_dialog;

// Command 233 takes the text its host set in place of the dialog's, once.
std::string g_host_filter;
// window_filter asks again after text that does not compile or is not logical. Fixed text would
// keep that loop going forever, so the second request returns false and ends it.
bool g_host_filter_taken = false;
bool host_filter(HWND, std::string& text) {
  if (g_host_filter_taken) return false;
  g_host_filter_taken = true;
  text = g_host_filter;
  return true;
}

// A joined child open refuses picks, result commands and closes.
bool join_open(const WindowRecord& record) {
  if (record.child_join_window == 0) return false;
  engine::report_error(engine::kErrCloseJoinLinks);
  return true;
}

// The result must be stored before the message goes out, because SendMessage returns only after
// the window has handled WM_CLOSE.
void end_with(WindowRecord& record, int32_t result) {
  if (record.result != nullptr) *record.result = result;
  if (close_allowed(record)) SendMessage(record.window, WM_CLOSE, 0, 0);
}

// Going to the current row first leaves the work area on the record the command is meant for. The
// negative results cannot be mistaken for the record number that pick_current_row stores, nor for
// the -1 of system_close.
void result_command(WindowRecord& record, int command) {
  if (join_open(record) || !go_to_current_row(record)) return;
  int32_t result = 0;
  switch (command) {
    case kCommandUpdate: result = -2; break;
    case kCommandAdd: result = -3; break;
    case kCommandDelete: result = -4; break;
    // User item 1 arrives as 1925 and gives 1824 - 1925 = -101.
    default: result = 1824 - command; break;  // -(100 + item)
  }
  end_with(record, result);
}

// A compiled filter is freed only when this window owns it; a borrowed one is merely forgotten.
// Pointer and ownership flag are cleared together, so calling this twice frees nothing twice.
void drop_window_filter(WindowRecord& record) {
  if (record.owns_compiled_filter) expr::free_expression(record.compiled_filter);
  record.compiled_filter = nullptr;
  record.owns_compiled_filter = false;
  record.follows_area_filter = false;
  record.filter_text.clear();
}

// Record n starts the new page and the bar returns to row 0. The drawing itself is only requested
// here and happens with the next WM_PAINT.
void refill_from(WindowRecord& record, int32_t n) {
  record.vertical_position = 0;
  clear_painted(record);
  fill_from(record, n);
  set_current_row(record, 0);
  show_scroll_bars(record);
  InvalidateRect(record.window, nullptr, TRUE);
}

// Command 231: the window's own filter, asked for with the Filter dialog.
void window_filter(WindowRecord& record) {
  record.quick_search[0] = '\0';
  engine::WorkArea& area = make_current(record);
  std::string text = record.filter_text;
  uint8_t* compiled = nullptr;
  for (;;) {
    // Leaving here keeps the previous filter in force, since none of the record's filter fields
    // has been touched yet. After a rejected text the dialog opens again with what the user last
    // typed.
    if (!g_filter_dialog(record.window, text)) return;
    if (text.size() > kFilterTextLimit) text.resize(kFilterTextLimit);
    // Blank text removes the filter. The bottom is visited before the top so that both limits are
    // read again and the work area ends on the top record, where the refill starts.
    if (text.find_first_not_of(' ') == std::string::npos) {
      drop_window_filter(record);
      engine::go_bottom(area);
      record.bottom_record = area.record_number;
      engine::go_top(area);
      record.top_record = area.record_number;
      refill_from(record, record.top_record);
      return;
    }
    if (expr::compile_expression(text.c_str(), &compiled) < 0) continue;
    // The type is shared state left by the latest compilation, so it has to be read before another
    // expression is compiled.
    if (expr::expression_state().result_type != 'L') {
      expr::free_expression(compiled);
      compiled = nullptr;
      engine::report_error(engine::kErrMustBeLogical, text);
      continue;
    }
    break;
  }
  // The old filter is released only now that its successor has compiled and proved logical;
  // freeing it earlier would leave the window without a filter after a cancelled dialog.
  if (record.owns_compiled_filter) expr::free_expression(record.compiled_filter);
  record.compiled_filter = compiled;
  record.owns_compiled_filter = true;
  record.filter_text = text;
  engine::go_top(area);
  // The top record is tested by itself, because step_forward moves on from it and would pass over
  // a match there.
  bool found = !area.eof && !beyond_bottom(record) && accepted(record);
  if (!found && !area.eof) found = step_forward(record);
  // With no match the new filter is dropped again and the window fills from the top of the table
  // instead of staying empty.
  if (!found) {
    engine::report_error(engine::kErrNoRecordsPassFilter);
    drop_window_filter(record);
    engine::go_top(area);
  }
  refill_from(record, area.record_number);
  settle(record);
}

// Command 222: the File statistics dialog of the task's language on the window's table.
void file_statistics(WindowRecord& record) {
  if (dialogs_busy().statistics) {
    engine::report_error(engine::kErrDialogInUse);
    return;
  }
  // DialogBox returns only when the dialog closes, yet messages are still dispatched meanwhile, so
  // the flag must stay set for the whole call. The work area is handed over beforehand because the
  // call itself carries no parameter for it.
  dialogs_busy().statistics = true;
  dialogs::set_statistics_area(record.work_area);
  const unsigned name = dialogs::statistics_template(engine::current_task_settings().language);
  DialogBox(engine::engine().instance, MAKEINTRESOURCE(name), record.window, KDFILESTATSDLG);
  record.click_armed = 1;
  dialogs_busy().statistics = false;
}

TablePrinter g_table_printer = nullptr;

// Command 223: the table printed from the window's top record; the browse stays where it was.
void print_table(WindowRecord& record) {
  if (dialogs_busy().print) {
    engine::report_error(engine::kErrDialogInUse);
    return;
  }
  dialogs_busy().print = true;
  record.quick_search[0] = '\0';
  engine::WorkArea& area = make_current(record);
  const int32_t remembered = area.record_number;
  engine::go_to_record(area, record.top_record);
  if (g_table_printer != nullptr) g_table_printer(engine::engine().instance, record.window);
  // The window's area is selected again before the move back, in case printing left another one
  // current.
  make_current(record);
  engine::go_to_record(area, remembered);
  engine::release_locks(area, engine::kReleaseEverything);
  record.click_armed = 1;
  dialogs_busy().print = false;
}

void toggle_lowercase(WindowRecord& record) {
  record.lowercase = record.lowercase ? 0 : 1;
  // A window without a menu skips the check mark but still changes its display.
  if (const HMENU menu = GetMenu(record.window)) {
    CheckMenuItem(menu, kCommandLowercase, MF_BYCOMMAND | (record.lowercase ? MF_CHECKED : MF_UNCHECKED));
  }
  clear_painted(record);
  InvalidateRect(record.window, nullptr, TRUE);
  UpdateWindow(record.window);
}

}  // namespace

void set_host_filter_text(const std::string& text) { g_host_filter = text; }
void set_table_printer(TablePrinter printer) { g_table_printer = printer; }

void set_filter_dialog(FilterDialog dialog) {
  g_filter_dialog = dialog != nullptr ? dialog : the_filter_dialog;
}

std::string close_sequence_text(int language, const char* title) {
  const char* format = "Close Sequence Error!\nClose window captioned...\n%s";
  switch (language) {
    case engine::kFrench:
      // Some literals are split after the codes E9, DC and A1 because a hex escape swallows every
      // hex digit that follows: E9 followed by the letter e would be read as one three-digit code.
      format = "Erreur dans la s\xE9quence de cl\xF4ture!\nLa fen\xEAtre de cl\xF4ture est intitul\xE9"
               "e...\n%s";
      break;
    case engine::kGerman:
      format = "Fehler in der Schlie\xDFreihenfolge!\nSchliessen Sie das Fenster mit der "
               "\xDC" "berschrift...\n%s";
      break;
    case engine::kItalian:
      format = "Errore nella sequenza di chiusura!\nChiudi la windows selezionata...\n%s";
      break;
    case engine::kDutch: format = "Sluitvolgordefout!\nSluit het venster...\n%s"; break;
    case engine::kSpanish:
      format = "\xA1" "Error en la secuencia de cerrar ventanas!\nCierre la ventana indicada...\n%s";
      break;
    default: break;
  }
  char text[256];
  // snprintf stops at 255 characters and a terminator, so a very long title is cut.
  std::snprintf(text, sizeof text, format, title);
  return text;
}

bool close_allowed(const WindowRecord& record) {
  const int own = record.slot;
  // A window without a slot has no place in the sequence, and the last slot has none after it.
  if (own < 0 || own == kBrowseSlots - 1) return true;
  const HTASK task = GetCurrentTask();
  // The search runs from the highest slot down: if one task holds slots 2, 3 and 5, closing 2
  // names the window in 5.
  for (int later = kBrowseSlots - 1; later > own; --later) {
    if (slot(later).owner == task) {
      const engine::TaskSettings& settings = engine::current_task_settings();
      // The box has no owner: the browse takes the focus back when it goes.
      const HWND focus = GetFocus();
      MessageBox(0, close_sequence_text(settings.language, slot(later).title).c_str(),
                 settings.error_caption, MB_TASKMODAL | MB_ICONHAND);
      // The remembered window may have been destroyed while the message box was running its own
      // message loop.
      if (focus != 0 && IsWindow(focus)) SetFocus(focus);
      return false;
    }
  }
  return true;
}

void pick_current_row(WindowRecord& record) {
  if (join_open(record) || !go_to_current_row(record)) return;
  end_with(record, area_of(record).record_number);
}

void browse_command(WindowRecord& record, int command) {
  // This test has no upper limit, so every number from 1924 up is taken as a user item.
  if (command >= kUserCommandBase) {
    result_command(record, command);
    return;
  }
  switch (command) {
    case kCommandUpdate:
    case kCommandAdd:
    case kCommandDelete: result_command(record, command); break;
    case kCommandLowercase: toggle_lowercase(record); break;
    case kCommandFindNext:
    case kCommandSearch:
    case kCommandSearchText: search(record, command); break;
    case kCommandJoin: open_joined_window(record); break;
    case kCommandFileStats: file_statistics(record); break;
    case kCommandPrint: print_table(record); break;
    case kCommandFilter:
      if (dialogs_busy().filter) {
        engine::report_error(engine::kErrDialogInUse);
        break;
      }
      dialogs_busy().filter = true;
      window_filter(record);
      dialogs_busy().filter = false;
      break;
    case kCommandFilterText: {
      // The exchange lasts for this one call, and the pointer is put back whichever way
      // window_filter returns. Resetting the taken flag gives the new host text its single
      // attempt.
      const FilterDialog dialog = g_filter_dialog;
      g_filter_dialog = host_filter;
      g_host_filter_taken = false;
      window_filter(record);
      g_filter_dialog = dialog;
      break;
    }
    // The first record comes from open_record(), which the sender has to set before sending this
    // command.
    case kCommandFill: fill_window(record, open_record()); break;
    default: break;
  }
}

// Both refusals come before the result is written, so a refused Close leaves the caller's value
// alone.
void system_close(WindowRecord& record) {
  if (join_open(record)) return;
  if (!close_allowed(record)) return;
  if (record.result != nullptr) *record.result = -1;
  PostMessage(record.window, WM_CLOSE, 0, 0);
}

bool close_protocol(WindowRecord& record) {
  record.quick_search[0] = '\0';
  if (record.joined || record.child_join_window != 0) return false;
  record.closing = 1;
  // WM_NULL asks nothing of a window procedure; it only carries kLoopClosed to the message loop.
  PostMessage(record.window, WM_NULL, kLoopClosed, 0);
  return true;
}

}  // namespace kordin::browse
