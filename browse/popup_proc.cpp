// KDPOPUPPROC, the window procedure of class "BrowseWindow": every message finds the window's
// record and makes its work area and index current first.
#include <cstring>

#include "browse/browse_range.h"
#include "browse/browse_state.h"
#include "browse/browse_windows.h"
#include "browse/commands.h"
#include "browse/declarations.h"
#include "browse/field_edit.h"
#include "browse/joined_window.h"
#include "browse/painting.h"
#include "browse/popup_window.h"
#include "browse/scrolling.h"
#include "browse/search.h"
#include "engine/engine_state.h"
#include "engine/errors.h"
#include "engine/error_numbers.h"
#include "expr/compiler.h"
#include "kordin.h"

using namespace kordin;
using namespace kordin::browse;

namespace {

// Compiles a boundary expression in the window's work area (null when there is none).
uint8_t* compile_boundary(const char* text) {
  // Null stands for an empty text as well as for one that does not compile, so the caller cannot
  // tell the two apart.
  uint8_t* block = nullptr;
  if (text != nullptr && *text != '\0' && expr::compile_expression(text, &block) < 0) return nullptr;
  return block;
}

// The window record, made from the pending values at WM_CREATE.
void make_record(HWND window) {
  // Works only while the pending values belong to this window. Whatever the window needs later is
  // held in its own copy.
  PendingWindow& pending = pending_window();
  auto* record = new (std::nothrow) WindowRecord(pending.values);
  // On failure the window goes on existing without a record: KDPOPUPPROC then skips the first fill
  // and leaves its messages to DefWindowProc.
  if (record == nullptr || !add_window(window, record)) {
    delete record;
    engine::report_error(engine::kErrOutOfMemory);
    return;
  }
  pending.ready = false;
  record->window = window;
  engine::WorkArea& area = make_current(*record);
  // One entry more than the capacity, and at least two in all, so rows[0] and rows.back() exist.
  // The spare entry lets line_down see whether a record follows the last full row.
  record->rows.assign(static_cast<size_t>(std::max<int>(area.browse.row_capacity, 1)) + 1, RowEntry{});
  record->lowercase = lowercase_default();
  record->click_armed = 1;
  engine::BrowseDefinition& definition = area.browse;
  const int defined = defined_columns(definition);
  if (defined > 0) {
    definition.column_count = static_cast<int16_t>(defined);
    record->column_count = static_cast<int16_t>(defined);
    record->heading_colour = definition.heading_colour;
    if (!record->joined) {
      const int marked = definition.marked_column;
      // The definition outlives the window, so the test for a star keeps a second browse of the
      // same area from adding another. marked_column counts from 1.
      if (marked > 0 && marked <= defined && definition.columns[marked - 1].heading[0] != '*') {
        char* heading = definition.columns[marked - 1].heading;
        // Makes room for the star by shifting the text one place within the same buffer, hence
        // memmove. "Name" becomes "*Name", and a heading that fills the buffer loses its last
        // character.
        std::memmove(heading + 1, heading, engine::kColumnHeadingSize - 2);
        heading[0] = '*';
        heading[engine::kColumnHeadingSize - 1] = '\0';
      }
      record->compiled_top = compile_boundary(definition.top_expression);
      record->compiled_bottom = compile_boundary(definition.bottom_expression);
      record->scope_key_length = definition.scope_key_length;
      record->quick_search_mode = definition.quick_search_mode;
    }
    // Copied after the star is set, so the window's own headings show it.
    record->columns.assign(definition.columns, definition.columns + defined);
  }
  // A joined child takes its range from the join texts, not from the area's definition.
  if (record->parent_join_window != 0) {
    record->compiled_top = compile_boundary(record->join_top_text.c_str());
    record->compiled_bottom = compile_boundary(record->join_bottom_text.c_str());
  }
  if (area.join.key == nullptr) {
    // A popup browse's menu is trimmed by KDBROWSE; a joined window's here.
    const HMENU menu = record->parent_join_window != 0 ? GetMenu(window) : 0;
    if (menu != 0) DeleteMenu(menu, kCommandJoin, MF_BYCOMMAND);
  } else if (!area.join.no_auto) {
    // The child cannot be opened while this window is still being created, so the first WM_SIZE
    // with a record posts the command.
    record->join_pending = true;
  }
}

// Paints, and lets a joined child follow the current row.
void paint(WindowRecord& record) {
  paint_window(record);
  if (record.child_join_window != 0) follow_parent(record);
}

// A joined child reports to its parent and sends no signal to the loop. A window marked joined or
// closing is left as it is, and only the remaining case counts as a browse ended from outside,
// with -1 as its result.
void destroyed(WindowRecord& record) {
  if (record.parent_join_window != 0) {
    joined_window_closed(record);
    free_record(record.window);
    return;
  }
  if (record.joined || record.closing) return;
  if (record.result != nullptr) *record.result = -1;
  free_record(record.window);
  // Messages for the window go with it: the loop hears of its end through the task's queue.
  PostAppMessage(GetCurrentTask(), WM_NULL, kLoopDestroyed, 0);
}

// A maximised position is not kept, so the next browse of this area opens where the normal window
// stood. resize stores the matching size.
void moved(WindowRecord& record) {
  if (GetWindowLong(record.window, GWL_STYLE) & WS_MAXIMIZE) return;
  RECT frame;
  GetWindowRect(record.window, &frame);
  engine::WindowPlacement& placement = area_of(record).browse_placement;
  placement.left = static_cast<int16_t>(frame.left);
  placement.top = static_cast<int16_t>(frame.top);
}

}  // namespace

KORDIN_API LRESULT KDPOPUPPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    make_record(window);
    if (find_record(window) != nullptr) {
      if (const HMENU menu = GetMenu(window)) EnableMenuItem(menu, kCommandFindNext, MF_BYCOMMAND | MF_GRAYED);
      SendMessage(window, WM_COMMAND, kCommandFill, 0);
    }
    return DefWindowProc(window, message, wparam, lparam);
  }
  WindowRecord* record = find_record(window);
  if (record == nullptr) return DefWindowProc(window, message, wparam, lparam);
  make_current(*record);
  switch (message) {
    case WM_DESTROY:
      forget_field_edit(window);
      destroyed(*record);
      return 0;
    case WM_MOVE: moved(*record); return 0;
    case WM_SIZE:
      resize(*record, LOWORD(lparam), HIWORD(lparam));
      if (record->join_pending) {
        record->join_pending = false;
        PostMessage(window, WM_COMMAND, kCommandJoin, 0);
      }
      return DefWindowProc(window, message, wparam, lparam);
    case WM_SETFOCUS: clear_painted(*record); return 0;
    case WM_KILLFOCUS:
      record->quick_search[0] = '\0';
      record->click_armed = 0;
      return 0;
    case WM_PAINT: paint(*record); return 0;
    case WM_CLOSE:
      if (close_protocol(*record)) return 1;
      return DefWindowProc(window, message, wparam, lparam);
    case WM_NCLBUTTONDOWN:
      record->click_armed = 1;
      return DefWindowProc(window, message, wparam, lparam);
    case WM_KEYDOWN: key_down(*record, static_cast<int>(wparam)); return 0;
    case WM_CHAR:
      if (wparam == 13) {
        if (!record->is_joined_window()) pick_current_row(*record);
      } else {
        quick_search(*record, static_cast<int>(wparam));
      }
      return 0;
    case WM_COMMAND: {
      const int command = static_cast<int>(LOWORD(wparam));
      browse_command(*record, command);
      if (command < kUserCommandBase && (record = find_record(window)) != nullptr) {
        paint(*record);
      }
      return 0;
    }
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == SC_CLOSE) {
        system_close(*record);
        return 1;
      }
      return DefWindowProc(window, message, wparam, lparam);
    case WM_VSCROLL:
      vertical_scroll(*record, static_cast<int>(LOWORD(wparam)), static_cast<int16_t>(LOWORD(lparam)));
      return 0;
    case WM_HSCROLL:
      horizontal_scroll(*record, static_cast<int>(LOWORD(wparam)), static_cast<int16_t>(LOWORD(lparam)));
      return 0;
    case WM_LBUTTONDOWN:
      click(*record, static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam)));
      return 0;
    case WM_LBUTTONDBLCLK:
      record->quick_search[0] = '\0';
      if (record->is_joined_window()) return 0;
      if (record->edit_mode == 2) {
        double_click_edit(*record, static_cast<int16_t>(LOWORD(lparam)));
      } else {
        pick_current_row(*record);
      }
      return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
  }
}

namespace kordin::browse {

void make_window_record(HWND window) { make_record(window); }

}  // namespace kordin::browse
