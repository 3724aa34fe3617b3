/*
 * Keeps a child browse on the records that match the key value of its parent's current row.
 * Opening and following take the same path: join_value reads the value from the parent's record,
 * seek_child looks it up in the child's index, and join_bounds writes the two expressions that
 * fence off the rows. The current work area is shared state, so the code switches between parent
 * and child as it goes. The two window records are linked by each other's window handles until
 * joined_window_closed clears the parent's side.
 */
#include "browse/joined_window.h"

#include <cstring>

#include "browse/browse_menus.h"
#include "browse/browse_range.h"
#include "browse/browse_windows.h"
#include "browse/commands.h"
#include "browse/painting.h"
#include "browse/popup_window.h"
#include "browse/scrolling.h"
#include "browse/search.h"
#include "dialogs/draw3d.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/fields.h"
#include "engine/locks.h"
#include "engine/record_io.h"
#include "engine/selection.h"
#include "engine/task_settings.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"
#include "index/index_keys.h"
#include "index/index_seek.h"
#include "index/open_index.h"

namespace kordin::browse {

namespace {

constexpr size_t kJoinValueLimit = 127;  // the value block holds 128 bytes

std::string trim_right(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The join value of the parent's record in the buffer, and its length.
struct JoinValue {
  std::string text;
  int length = 0;
  bool valid = false;
};

// Reads whatever record the parent's buffer holds, so callers first move the work area to the
// wanted row. valid stays false without a key, on a failed evaluation or for an unknown field.
JoinValue join_value(const WindowRecord& parent) {
  const engine::JoinDefinition& join = area_of(parent).join;
  JoinValue value;
  if (join.key == nullptr) return value;
  if (join.key_is_expression) {
    if (const char* result = expr::evaluate_text(join.key)) {
      value.text.assign(result, static_cast<size_t>(expr::expression_state().result_length));
      value.valid = true;
    }
  } else {
    const engine::FieldRef field = engine::find_field_in(parent.work_area, join.key, false);
    if (const engine::FieldDescriptor* descriptor = engine::field_descriptor(field)) {
      value.text = std::string(engine::field_text(field, kJoinValueLimit));
      value.length = descriptor->length;
      value.valid = true;
    }
  }
  if (value.text.size() > kJoinValueLimit) value.text.resize(kJoinValueLimit);
  // Comes after the cut, so that an expression result of 130 characters counts as 127. A field
  // keeps the length from its descriptor.
  if (join.key_is_expression) value.length = static_cast<int>(value.text.size());
  return value;
}

// Soft-seeks the value in the child's index (its work area current): true on a key that
// begins with it or equals it; the work area is then on its record.
bool seek_child(engine::WorkArea& child, int descriptor, const std::string& value) {
  std::string key;
  if (!index::search_key(descriptor, value, key)) return false;
  const int found = index::index_seek(descriptor, reinterpret_cast<const uint8_t*>(key.data()), key.size());
  if (found != index::kSeekExact && found != index::kSeekPartial) return false;
  const auto n = static_cast<int32_t>(index::current_record(descriptor));
  return engine::go_to_record(child, n) == engine::kMoved;
}

void set_boundaries(WindowRecord& joined, const std::string& value, int length) {
  const JoinBounds bounds = join_bounds(index::key_expression_text(joined.index), value, length);
  joined.join_top_text = bounds.top;
  joined.join_bottom_text = bounds.bottom;
  // The old blocks are freed and their pointers nulled before compiling, so nothing leaks and a
  // compile that writes no block leaves no stale pointer.
  for (uint8_t** compiled : {&joined.compiled_top, &joined.compiled_bottom}) {
    if (*compiled != nullptr) expr::free_expression(*compiled);
    *compiled = nullptr;
  }
  expr::compile_expression(joined.join_top_text.c_str(), &joined.compiled_top);
  expr::compile_expression(joined.join_bottom_text.c_str(), &joined.compiled_bottom);
}

void enable_join_item(const WindowRecord& record, bool enable) {
  if (HMENU menu = GetMenu(record.window)) {
    EnableMenuItem(menu, kCommandJoin, enable ? MF_ENABLED : MF_GRAYED);
    // Windows does not redraw a menu bar by itself when an item in it changes.
    DrawMenuBar(record.window);
  }
}

// Laid over the parent: eight characters in from its left, three menu heights down.
RECT joined_rect(const WindowRecord& parent) {
  RECT frame, client;
  GetWindowRect(parent.window, &frame);
  GetClientRect(parent.window, &client);
  const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  const int cy = GetSystemMetrics(SM_CYCAPTION), my = GetSystemMetrics(SM_CYMENU);
  const int cw = parent.font.char_width;
  RECT r;
  r.left = frame.left + 8 * cw + fx;
  r.top = frame.top + 3 * my + cy + fy;
  // The terms cancel to the parent's right edge less one frame: a parent from 100 to 500 with
  // characters of 8 and a frame of 4 gives left 168 and right 168 + 400 - 8 - 64 = 496.
  r.right = r.left + (frame.right - frame.left) - 2 * fx - 8 * cw;
  r.bottom = r.top + (client.bottom - client.top) - my;
  return r;
}

}  // namespace

JoinBounds join_bounds(const std::string& key_expression, const std::string& value, int length) {
  const char quote = value.find('\'') != std::string::npos ? '"' : '\'';
  // For the key expression CUST, the value A12 and length 3 the results are left(CUST,3)<'A12' and
  // left(CUST,3)>'A12'. A key outside the match makes one of them true, a matching key neither.
  const std::string left = "left(" + key_expression + "," + std::to_string(length) + ")";
  const std::string quoted = quote + value + quote;
  return {trim_right(left + "<" + quoted), trim_right(left + ">" + quoted)};
}

void open_joined_window(WindowRecord& parent) {
  clear_quick_search(parent);
  engine::WorkArea& parent_area = make_current(parent);
  const engine::JoinDefinition join = parent_area.join;
  if (join.key == nullptr || parent.child_join_window != 0) return;
  engine::WorkArea* child = engine::work_area_at(join.child_area);
  if (child == nullptr) {
    engine::report_error(engine::kErrInvalidSelectArea);
    return;
  }
  // The child is made current so that its index can be selected; the parent comes back afterwards
  // because its row and join key are read next.
  engine::select_work_area(join.child_area);
  index::select_index(join.child_index);
  const int descriptor = child->selected_index;
  make_current(parent);
  if (!go_to_current_row(parent)) return;
  const JoinValue value = join_value(parent);
  settle(parent);
  engine::select_work_area(join.child_area);
  if (!value.valid || !seek_child(*child, descriptor, value.text)) {
    engine::report_error(engine::kErrNoJoinMatch);
    parent.click_armed = 1;
    make_current(parent);
    return;
  }
  const char* title = parent_area.browse.table_declared && join.title ? join.title : kJoinedCaption;
  // The new window's values are filled in before CreateWindow, as creation messages arrive before
  // that call returns and nothing is passed through its last parameter.
  prepare_pending(*child, join.child_area, descriptor, 0, title, nullptr, parent.window, -1);
  WindowRecord& values = pending_window().values;
  values.joined = 1;
  values.parent_join_window = parent.window;
  values.heading_colour = 0x0000FF;
  values.background = 0xC0C0C0;
  // The join bounds choose the rows of this window, so quick search and filter start switched off.
  values.quick_search_mode = 0;
  values.compiled_filter = nullptr;
  values.filter_text.clear();
  values.scope_key_length = static_cast<int16_t>(value.length);
  values.join_value = value.text;
  const JoinBounds bounds = join_bounds(index::key_expression_text(descriptor), value.text, value.length);
  values.join_top_text = bounds.top;
  values.join_bottom_text = bounds.bottom;
  open_record() = child->record_number;
  engine::release_locks(*child, engine::kReleaseEverything);
  enable_join_item(parent, false);
  const RECT r = joined_rect(parent);
  register_browse_class();
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL;
  // Set before the creation messages run; the failure branch below undoes it together with the
  // greyed menu item.
  parent.joined = 1;
  const HMENU menu = load_browse_menu(child->browse, engine::current_task_settings().language, true);
  const HWND window = CreateWindow("BrowseWindow", title, style, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, parent.window, menu, engine::engine().instance, nullptr);
  pending_window().ready = false;
  if (window == 0) {
    // A window that exists owns its menu and destroys it with itself; with no window the menu must
    // be freed here.
    if (menu != 0) DestroyMenu(menu);
    parent.joined = 0;
    enable_join_item(parent, true);
    return;
  }
  parent.child_join_window = window;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
}

void follow_parent(WindowRecord& parent) {
  WindowRecord* joined = find_record(parent.child_join_window);
  if (joined == nullptr) return;
  engine::WorkArea& area = make_current(parent);
  const int32_t n = parent.rows[static_cast<size_t>(current_row(parent))].record;
  if (n == 0 || engine::go_to_record(area, n) != engine::kMoved) return;
  const JoinValue value = join_value(parent);
  // Moving the bar among rows with the same value ends here and leaves the child's own position
  // and rows alone.
  if (!value.valid || value.text == joined->join_value) return;
  engine::WorkArea& child = make_current(*joined);
  // A failed seek leaves join_value and the bounds unchanged, so the child still belongs to the
  // last value that matched.
  const bool found = seek_child(child, joined->index, value.text);
  settle(*joined);
  if (!found) {
    engine::report_error(engine::kErrNoJoinMatch);
    make_current(parent);
    return;
  }
  joined->join_value = value.text;
  joined->scope_key_length = static_cast<int16_t>(value.length);
  set_boundaries(*joined, value.text, value.length);
  open_record() = child.record_number;
  joined->click_armed = 1;
  joined->refresh_request = 1;
  SendMessage(joined->window, WM_COMMAND, kCommandFill, 0);
  // The fill runs inside SendMessage and handlers there could close the window, so the record is
  // looked up again instead of using the old pointer.
  if ((joined = find_record(parent.child_join_window)) != nullptr) {
    joined->vertical_position = 0;
    joined->refresh_request = 0;
    InvalidateRect(joined->window, nullptr, TRUE);
    UpdateWindow(joined->window);
  }
  // Painting the child makes its work area current, so the switch back to the parent comes last.
  make_current(parent);
}

void joined_window_closed(WindowRecord& joined) {
  WindowRecord* parent = find_record(joined.parent_join_window);
  if (parent == nullptr) return;
  parent->child_join_window = 0;
  // A parent that is itself a joined window stays marked: in a chain A, B, C, closing C leaves B
  // joined to A.
  if (parent->parent_join_window == 0) parent->joined = 0;
  enable_join_item(*parent, true);
}

}  // namespace kordin::browse
