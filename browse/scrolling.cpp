/*
 * Turns scroll bar messages, keys and clicks into new record numbers for the window's rows, a
 * current row and a thumb position. The rows hold record numbers in display order, with zero for
 * an empty row; a line step shifts them by one, while larger moves refill them from a chosen
 * record. Vertical scrolling ends in vertical_scroll, which clamps the position, sets the bars and
 * paints, so the helpers may leave the position out of range. Keys that stay within the visible
 * rows and clicks only move the bar. resize works out the page size and both scroll maxima that
 * the other functions depend on.
 */
#include "browse/scrolling.h"

#include <algorithm>

#include "browse/browse_range.h"
#include "browse/column_layout.h"
#include "browse/browse_windows.h"
#include "browse/painting.h"
#include "browse/joined_window.h"
#include "browse/search.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/record_io.h"
#include "engine/retry_prompt.h"

namespace kordin::browse {

namespace {

// Limits the tries in go_to_current_row, so a record that stays busy cannot hold the program there
// for good.
constexpr int kGoAttempts = 100;

RECT client_of(const WindowRecord& record) {
  RECT client;
  GetClientRect(record.window, &client);
  return client;
}

// Everything below the headings is drawn again on the next paint.
void repaint_rows(WindowRecord& record) {
  // Nothing is painted yet: page_up and page_down still change the position after this, and
  // vertical_scroll updates the window at the end.
  clear_painted(record);
  InvalidateRect(record.window, nullptr, TRUE);
}

int limit_of(const WindowRecord& record) { return area_of(record).browse.scroll_limit; }

// A page step in scroll units: rows per page - 1, scaled when the range exceeds the limit.
int page_step(const WindowRecord& record) {
  const int rows = record.rows_per_page - 1;
  if (record.vertical_maximum != limit_of(record)) return rows;
  // With the range capped, one scroll unit covers several records. For 5000 records, a limit of
  // 1000 and 21 rows per page, each unit covers 5 records and a page moves 20 / 5 = 4 units. The
  // result is kept at 1 or more so that the thumb moves.
  const int32_t per_step = record.record_count / limit_of(record);
  const int step = per_step > 0 ? static_cast<int>(rows / per_step) : rows;
  return step > 0 ? step : 1;
}

// The smaller of the two row numbers leaves out a row that is cut off at the bottom as well as
// empty rows. Gives 0 when there is no such row.
int32_t last_record_shown(const WindowRecord& record) {
  int row = std::min(last_full_row(record), last_filled_row(record));
  return row >= 0 ? record.rows[static_cast<size_t>(row)].record : 0;
}

// Steps back from the first record shown and puts the record found on top; the last row drops out.
// At the start of the range the rows stay as they are.
void line_up(WindowRecord& record) {
  const int32_t first = record.rows[0].record;
  if (first == 0) return;
  engine::go_to_record(area_of(record), first);
  if (!step_backward(record)) {
    // The counted position can drift from the real one, so reaching the top record sets it to
    // exactly 0.
    if (first == record.top_record) record.vertical_position = 0;
    engine::go_to_record(area_of(record), first);
    settle(record);
    return;
  }
  const int32_t entering = area_of(record).record_number;
  // Runs from the end so that no number is overwritten before it is copied: 7, 8, 9 with 6
  // entering becomes 6, 7, 8. Only the records move, since each row's top belongs to its place on
  // the screen.
  for (size_t i = record.rows.size() - 1; i > 0; --i) record.rows[i].record = record.rows[i - 1].record;
  record.rows[0].record = entering;
  --record.vertical_position;
  engine::go_to_record(area_of(record), first);
  settle(record);
  repaint_rows(record);
}

void line_down(WindowRecord& record) {
  if (record.vertical_position >= record.vertical_maximum) return;
  // The row just below the last full one must hold a record, or there is nothing to bring into
  // view.
  const size_t after = static_cast<size_t>(last_full_row(record)) + 1;
  if (after >= record.rows.size() || record.rows[after].record == 0) return;
  const int32_t previous_last = record.rows.back().record;
  for (size_t i = 0; i + 1 < record.rows.size(); ++i) record.rows[i].record = record.rows[i + 1].record;
  // The row that becomes free at the end takes the record after the old last one. It stays 0 if
  // that row was empty or no record follows.
  int32_t entering = 0;
  if (previous_last != 0) {
    engine::go_to_record(area_of(record), previous_last);
    if (step_forward(record)) entering = area_of(record).record_number;
  }
  record.rows.back().record = entering;
  ++record.vertical_position;
  engine::go_to_record(area_of(record), record.rows[0].record);
  settle(record);
  repaint_rows(record);
}

// A quick search or a Search moved the window: the thumb goes to the record it found.
bool found_by_search(const WindowRecord& record) {
  return record.last_input == kInputChar || record.last_input == kInputSearch;
}

// At or below 0 the window shows the top of the range, at or above the maximum its last page, and
// in between the rows start at the record that belongs to the position.
void thumb_to(WindowRecord& record, int p) {
  engine::WorkArea& area = area_of(record);
  if (p <= 0) {
    record.vertical_position = 0;
    // The top is already on the first row, so moving the bar is enough and the rows need no
    // refill.
    if (record.rows[0].record == record.top_record) {
      move_bar(record, 0);
    } else {
      fill_from(record, record.top_record);
      set_current_row(record, 0);
      repaint_rows(record);
    }
    return;
  }
  if (p >= record.vertical_maximum) {
    // The last page is built backwards from the bottom record, so that the page ends with it
    // instead of starting there.
    engine::go_to_record(area, record.bottom_record);
    walk_backward(record, record.rows_per_page - 1);
    record.vertical_position = record.vertical_maximum;
    fill_from_current(record);
    // After a search the bar goes to the record found if the last page contains it, and otherwise
    // to the last filled row.
    const int found = found_by_search(record) ? row_of_record(record, open_record()) : -1;
    set_current_row(record, found >= 0 ? found : std::max(0, last_filled_row(record)));
    repaint_rows(record);
    return;
  }
  record.vertical_position = static_cast<int16_t>(p);
  // A search knows its exact record, while the position only leads to an approximate one when the
  // range is scaled.
  fill_from(record, found_by_search(record) ? open_record() : record_at_position(record, p));
  set_current_row(record, 0);
  repaint_rows(record);
}

void page_up(WindowRecord& record) {
  if (record.vertical_position == 0) return;
  engine::go_to_record(area_of(record), record.rows[0].record);
  // A shorter walk means the top of the range was reached, so the window is filled from there.
  // With 10 rows a full walk is 9 steps, which leaves the old first record on the last row.
  if (walk_backward(record, record.rows_per_page - 1) < record.rows_per_page - 1) {
    thumb_to(record, 0);
    return;
  }
  fill_from_current(record);
  repaint_rows(record);
  record.vertical_position = static_cast<int16_t>(record.vertical_position - page_step(record));
}

void page_down(WindowRecord& record) {
  if (record.vertical_position >= record.vertical_maximum) return;
  // Less than a page is left, so the last page is shown instead. With maximum 50 and 10 rows,
  // position 45 jumps to the end because 50 < 54, while position 40 still pages normally.
  if (record.vertical_maximum < record.vertical_position + record.rows_per_page - 1) {
    thumb_to(record, record.vertical_maximum);
    return;
  }
  // The last full row of this page becomes the first of the next, so one record stays in sight.
  fill_from(record, last_record_shown(record));
  repaint_rows(record);
  record.vertical_position = static_cast<int16_t>(record.vertical_position + page_step(record));
}

// Moves the bar to another row, and lets a joined window follow.
void bar_to(WindowRecord& record, int row) {
  move_bar(record, row);
  if (record.child_join_window != 0) follow_parent(record);
}

}  // namespace

// Gives a row number counted from 0. Row 0 is taken as full without a test, and the result never
// passes the end of the rows. The pitch is at least 1, so the loop ends.
int last_full_row(const WindowRecord& record) {
  const RECT client = client_of(record);
  const int pitch = std::max(1, row_pitch(record));
  int row = 0;
  for (int y = first_row_top(record) + pitch;
       fully_visible(record, y, client.bottom) && static_cast<size_t>(row) + 1 < record.rows.size();
       y += pitch) {
    ++row;
  }
  return row;
}

void show_scroll_bars(const WindowRecord& record) {
  // The range is set without redrawing, because SetScrollPos redraws the bar right after.
  SetScrollRange(record.window, SB_VERT, 0, record.vertical_maximum, FALSE);
  SetScrollPos(record.window, SB_VERT, record.vertical_position, TRUE);
  SetScrollRange(record.window, SB_HORZ, 0, record.horizontal_maximum, FALSE);
  SetScrollPos(record.window, SB_HORZ, record.horizontal_position, TRUE);
}

void vertical_scroll(WindowRecord& record, int code, int position) {
  // A scroll caused by a quick search or a Search must keep the typed text; any other scroll ends
  // it.
  if (record.last_input != kInputChar && record.last_input != kInputSearch) clear_quick_search(record);
  make_current(record);
  switch (code) {
    case kLineUp: line_up(record); break;
    case kLineDown: line_down(record); break;
    case kPageUp: page_up(record); break;
    case kPageDown: page_down(record); break;
    case kThumbPosition: thumb_to(record, position); break;
    case kThumbTrack: clear_quick_search(record); break;
    default: break;
  }
  // Must follow the switch, because thumb_to still asks whether a search caused the move.
  record.last_input = kInputScroll;
  // Catches steps that overshoot, such as line_up going from 0 to -1 or a page step larger than
  // what is left.
  record.vertical_position = std::clamp<int16_t>(record.vertical_position, 0, record.vertical_maximum);
  show_scroll_bars(record);
  UpdateWindow(record.window);
  record.click_armed = 1;
}

void horizontal_scroll(WindowRecord& record, int code, int position) {
  clear_painted(record);
  const RECT client = client_of(record);
  const int cw = std::max(1, record.font.char_width);
  // A page is three quarters of the visible width in characters: 640 pixels at 8 per character are
  // 80 characters, so 60.
  const int page = static_cast<int>(((client.right - client.left) / cw) * 0.75);
  int change = 0;
  switch (code) {
    case kLineUp: change = -1; break;
    case kLineDown: change = 1; break;
    case kPageUp: change = -page; break;
    case kPageDown: change = page; break;
    case kThumbPosition: change = position - record.horizontal_position; break;
    default: break;
  }
  // Keeps the new position between 0 and the maximum: at position 5, a page of 60 to the left
  // becomes -5.
  change = std::clamp(change, -static_cast<int>(record.horizontal_position),
                      record.horizontal_maximum - record.horizontal_position);
  if (change != 0) {
    record.horizontal_position = static_cast<int16_t>(record.horizontal_position + change);
    InvalidateRect(record.window, nullptr, TRUE);
    show_scroll_bars(record);
    UpdateWindow(record.window);
  }
  record.click_armed = 1;
}

// measure comes first, since the font and total width are used below. Rows are refilled only when
// the array is too small for the new page.
void resize(WindowRecord& record, int width, int height) {
  measure(record);
  engine::WorkArea& area = area_of(record);
  // Only a popup at its normal size is remembered, as window_rect opens the next browse of this
  // area with it.
  if (!record.control && (GetWindowLong(record.window, GWL_STYLE) & WS_MAXIMIZE) == 0) {
    RECT frame;
    GetWindowRect(record.window, &frame);
    area.browse_placement.width = static_cast<int16_t>(frame.right - frame.left);
    area.browse_placement.height = static_cast<int16_t>(frame.bottom - frame.top);
  }
  const int cw = std::max(1, record.font.char_width);
  // Counted in characters: columns 120 wide in a window showing 80 leave 40 to scroll, and 0 when
  // everything fits.
  record.horizontal_maximum = static_cast<int16_t>(std::max(0, record.total_width - width / cw));
  record.horizontal_position = std::min(record.horizontal_position, record.horizontal_maximum);
  const int menu = area.browse.menu_bar == 1 ? GetSystemMetrics(SM_CYMENU) : 0;
  const int pitch = std::max(1, row_pitch(record));
  const int free_height = height - record.font.char_height * 18 / 10 - menu;
  // A control browse counts only the rows that fit whole.
  const int rows = free_height >= 0 ? free_height / pitch : -1;
  // A popup also counts the row that is cut off: 205 free pixels at a pitch of 20 give 11 rows
  // there and 10 in a control. With no room below the heading both come to 0.
  record.rows_per_page = static_cast<int16_t>(record.control ? std::max(rows, 0) : rows + 1);
  record.vertical_maximum =
      vertical_maximum(record, record.control ? MaximumRule::kAfterFill : MaximumRule::kAfterResize);
  record.vertical_position = std::min(record.vertical_position, record.vertical_maximum);
  show_scroll_bars(record);
  if (record.row_capacity() < record.rows_per_page) {
    // assign wipes the rows, so the first record and the bar's row are saved before it and
    // restored after. A first record of 0 means there is nothing to refill.
    const int32_t first = record.rows[0].record;
    const int current = current_row(record);
    record.rows.assign(static_cast<size_t>(record.rows_per_page) + 2, RowEntry{});
    set_current_row(record, current);
    if (first != 0) fill_from(record, first);
  }
  clear_painted(record);
  // In a smaller window the bar's row may lie outside the page, so the bar goes back to the first
  // row.
  if (current_row(record) >= record.rows_per_page) set_current_row(record, 0);
}

void key_down(WindowRecord& record, int key) {
  // Only the navigation keys count: the key that types a quick-search character does not.
  const bool moves = key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME ||
                     key == VK_UP || key == VK_DOWN;
  if (!moves && key != VK_LEFT && key != VK_RIGHT && key != VK_DELETE) return;
  if (key != VK_LEFT && key != VK_RIGHT && key != VK_DELETE) clear_quick_search(record);
  if (key != VK_DELETE) record.last_input = kInputKey;
  const int row = current_row(record);
  const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  switch (key) {
    case VK_PRIOR: vertical_scroll(record, kPageUp, 0); break;
    case VK_NEXT: vertical_scroll(record, kPageDown, 0); break;
    case VK_END:
      // A maximum of 0 means there is nothing to scroll, so End and Home only move the bar.
      if (record.vertical_maximum > 0) {
        vertical_scroll(record, kThumbPosition, record.vertical_maximum);
      } else {
        const int bottom = row_of_record(record, record.bottom_record);
        bar_to(record, bottom >= 0 ? bottom : std::max(0, last_filled_row(record)));
      }
      break;
    case VK_HOME:
      if (record.vertical_maximum > 0) {
        vertical_scroll(record, kThumbPosition, 0);
      } else {
        bar_to(record, 0);
      }
      break;
    case VK_LEFT: horizontal_scroll(record, control ? kPageUp : kLineUp, 0); break;
    case VK_RIGHT: horizontal_scroll(record, control ? kPageDown : kLineDown, 0); break;
    case VK_UP:
      if (row == 0) {
        vertical_scroll(record, kLineUp, 0);
      } else {
        bar_to(record, row - 1);
      }
      break;
    case VK_DOWN: {
      const int last = last_full_row(record);
      // On the last full row the window scrolls, but only if the bottom record is not yet fully in
      // view and another record follows.
      if (row >= last) {
        bool bottom_shown = false;
        for (int i = 0; i <= last && static_cast<size_t>(i) < record.rows.size(); ++i) {
          if (record.rows[static_cast<size_t>(i)].record == record.bottom_record) bottom_shown = true;
        }
        const size_t after = static_cast<size_t>(last) + 1;
        if (!bottom_shown && after < record.rows.size() && record.rows[after].record != 0) {
          vertical_scroll(record, kLineDown, 0);
        }
      } else if (record.rows[static_cast<size_t>(row) + 1].record != 0) {
        bar_to(record, row + 1);
      }
      break;
    }
    // Deletes nothing here; it only moves the work area to the record under the bar.
    case VK_DELETE: go_to_current_row(record); break;
    default: break;
  }
}

// The first click after the window lost the focus just arms it, so activating the window does not
// move the bar.
void click(WindowRecord& record, int x, int y) {
  if (!record.click_armed) {
    record.click_armed = 1;
    return;
  }
  const RECT client = client_of(record);
  const int last_y = first_row_top(record) + last_full_row(record) * row_pitch(record);
  if (x < client.left || x >= client.right || y < first_row_top(record) ||
      y > last_y + record.font.char_height) {
    return;
  }
  clear_quick_search(record);
  record.last_input = kInputClick;
  int hit = 0;
  // Tops grow downwards, so the last row starting at or above y is the one hit: with tops 30, 50
  // and 70, y = 64 gives row 1. The first entry with no top or record ends the search.
  for (size_t i = 0; i < record.rows.size(); ++i) {
    const RowEntry& row = record.rows[i];
    if (row.top == 0 || row.record == 0) break;
    if (row.top <= y) hit = static_cast<int>(i);
  }
  bar_to(record, hit);
}

// True only when the work area really stands on the current row's record. A failed move or a
// number below 1 is reported at once, while a busy record is tried again for as long as the user
// agrees, within the limit.
bool go_to_current_row(WindowRecord& record) {
  engine::WorkArea& area = make_current(record);
  const int32_t n = record.rows[static_cast<size_t>(current_row(record))].record;
  for (int attempt = 0; attempt < kGoAttempts; ++attempt) {
    const int result = engine::go_to_record(area, n);
    if (result == engine::kMoved && n > 0) return true;
    if (result == engine::kAtTop || result == engine::kMoveFailed || n <= 0) {
      engine::report_error(engine::kErrInvalidRecordNumber, std::to_string(n));
      return false;
    }
    if (result == engine::kMoveBusy && !engine::retry_prompt(engine::kRetryGo)) return false;
  }
  return false;
}

}  // namespace kordin::browse
