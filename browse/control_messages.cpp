// KDCTLBROWSEMSG: what the host asks of its control browse, by code.
#include <cstring>
#include <string>

#include "browse/browse_range.h"
#include "browse/browse_windows.h"
#include "browse/commands.h"
#include "browse/control_browse.h"
#include "browse/painting.h"
#include "browse/scrolling.h"
#include "engine/engine_state.h"
#include "engine/library.h"
#include "engine/record_io.h"
#include "engine/task_settings.h"
#include "expr/filter_seek.h"
#include "kordin.h"
#include "index/index_keys.h"
#include "index/index_seek.h"

using namespace kordin;
using namespace kordin::browse;

namespace {

// The limits on host text are in bytes; anything beyond them is ignored.
constexpr size_t kHostFilterLimit = 128;
constexpr size_t kHostSearchLimit = 64;

enum ControlCode : int {
  kShowRecord = 0, kFilterDialog = 1, kSetFilter = 2, kCurrentRecord = 3, kFirstRecord = 4,
  kFileStats = 5, kLowercase = 6, kSearchDialog = 7, kSetSearch = 8, kFindNext = 9,
  kQuickSeek = 10, kRelease = 11, kShowQuickSearch = 12, kBarToRecord = 13, kBarStep = 14,
  kInvertBar = 255,
};

// The host passes its text as an address in an integer. strnlen reads no further than the limit,
// so a long or unterminated text is cut there, and a null address gives an empty string.
std::string text_of(intptr_t value, size_t limit) {
  const char* text = reinterpret_cast<const char*>(value);
  return text != nullptr ? std::string(text, strnlen(text, limit)) : std::string();
}

// Fills the control from record n (the client scrolled clear first).
void refill(WindowRecord& record, int32_t n) {
  // kCommandFill starts from open_record(), so that is set first. SendMessage returns after the
  // command has been handled, which lets callers look for a record among the rows straight away.
  open_record() = n;
  InvalidateRect(record.window, nullptr, TRUE);
  SendMessage(record.window, WM_COMMAND, kCommandFill, 0);
}

// When every record fits on one page the fill starts again from the top record, which may have
// changed since the window was filled: without an index the first record; with one, when R's
// key is not above the top record's key, the first record of R's key.
int32_t top_again(WindowRecord& record, int32_t n) {
  engine::WorkArea& area = area_of(record);
  if (record.index < 0) {
    if (engine::go_top(area) != engine::kMoved || area.eof) return n;
    return accepted(record) || step_forward(record) ? area.record_number : n;
  }
  uint8_t key[340], top_key[340];
  const int length = key_length(record);
  // The key is taken while the work area still stands on record n; the move to the top record
  // below would change which record it describes.
  if (!index::record_key(record.index, key)) return n;
  int32_t top = record.top_record;
  // With BAKER as the key of n and MILLER at the top, the comparison is negative, and the seek
  // finds the first BAKER, which becomes the new top. If n had PARKER the old top would stay.
  if (engine::go_to_record(area, top) == engine::kMoved && index::record_key(record.index, top_key) &&
      std::memcmp(key, top_key, static_cast<size_t>(length)) <= 0) {
    const int found = seek_bytes(record, reinterpret_cast<const char*>(key), static_cast<size_t>(length));
    if (found == index::kSeekExact || found == index::kSeekPartial) top = area.record_number;
  }
  return top;
}

int32_t show_record(WindowRecord& record, int32_t n) {
  engine::WorkArea& area = make_current(record);
  if (n < 1 || n > engine::record_count(area)) return 0;
  if (engine::go_to_record(area, n) != engine::kMoved) return 0;
  if (!accepted(record) || beyond_top(record) || beyond_bottom(record)) return 0;
  // In a table of 8 records without an index and a page of 20 rows, filling from record 5 would
  // show only 5 to 8. Starting from the top shows all eight, and the bar then moves to 5.
  const bool one_page = record.record_count <= record.rows_per_page;
  const int32_t top = one_page ? top_again(record, n) : n;
  refill(record, top);
  if (top != n) {
    const int row = row_of_record(record, n);
    if (row >= 0) move_bar(record, row);
  }
  // The refill left open_record() at the top record, so the opening record and the work area are
  // both set to n again.
  open_record() = n;
  engine::go_to_record(area, n);
  settle(record);
  SetFocus(record.window);
  return -1;
}

// False means the record is not among the rows now shown and nothing has moved, so the caller can
// choose another way to reach it.
bool bar_to_shown(WindowRecord& record, int32_t n) {
  const int row = row_of_record(record, n);
  if (row < 0) return false;
  move_bar(record, row);
  engine::go_to_record(area_of(record), n);
  update_memo_window(record);
  notify_host(record, 0);
  return true;
}

// The seek step of a filtered seek: the window's index, the work area's selected one.
int seek_selected_index(engine::WorkArea& area, const char* text) {
  std::string key;
  if (!index::search_key(area.selected_index, text, key)) return index::kSeekFailed;
  const int found = index::index_seek(area.selected_index, reinterpret_cast<const uint8_t*>(key.data()), key.size());
  // A greater key also positions the table on the index's record; after any other miss the table
  // is left where it was.
  if (found == index::kSeekExact || found == index::kSeekPartial || found == index::kSeekGreater) {
    const auto n = static_cast<int32_t>(index::current_record(area.selected_index));
    if (engine::go_to_record(area, n) != engine::kMoved) return index::kSeekFailed;
  }
  return found;
}

// Seeks the text; a window with its own filter has it stand as the work area's filter while
// the seek runs, so that the seek moves on from hidden records to the next one shown.
int seek_in_window(WindowRecord& record, engine::WorkArea& area, const std::string& text) {
  void* const area_filter = area.filter;
  void* const area_compiled = area.compiled_filter;
  if (record.owns_compiled_filter) {
    // Both fields are replaced, as the choice of seek below tests area.filter. A window without a
    // filter of its own leaves the work area's filter in effect.
    area.filter = record.compiled_filter;
    area.compiled_filter = record.compiled_filter;
  }
  const int found = area.filter != nullptr
                        ? expr::filtered_seek(area, text.c_str(), seek_selected_index,
                                              index::key_expression_text(record.index))
                        : seek_selected_index(area, text.c_str());
  // The borrowed pointers must come out again on every path; otherwise the work area would keep a
  // filter that belongs to the window and is freed with it.
  area.filter = area_filter;
  area.compiled_filter = area_compiled;
  return found;
}

int32_t quick_seek(WindowRecord& record, const std::string& text) {
  if (record.index < 0) return 0;
  engine::WorkArea& area = make_current(record);
  const int32_t previous = area.record_number;
  const int found = seek_in_window(record, area, text);
  // A record outside the window's range or hidden by its filter counts as a miss, even when the
  // key was found. The user hears a beep and the work area returns to the record it had before the
  // seek.
  if (found < 0 || found == index::kSeekPastEnd || area.eof || beyond_top(record) || beyond_bottom(record) ||
      !accepted(record)) {
    MessageBeep(0);
    engine::go_to_record(area, previous);
    settle(record);
    return 0;
  }
  const int32_t n = area.record_number;
  open_record() = n;
  if (bar_to_shown(record, n)) return -1;
  // A record already on the page needs only the bar. The first and last records go through the
  // scroll bar's end positions, 0 and vertical_maximum, since a refill starting from the last
  // record would have nothing to put below it. Any other record becomes the first row of a new
  // page.
  if (n == record.top_record || n == record.bottom_record) {
    const int p = n == record.top_record ? 0 : record.vertical_maximum;
    SendMessage(record.window, WM_VSCROLL, kThumbPosition, MAKELPARAM(p, 0));
  } else {
    refill(record, n);
  }
  return -1;
}

// The command has finished by the time this returns, but -1 says only that it was sent, not that
// it succeeded.
int32_t send_command(WindowRecord& record, int command) {
  SendMessage(record.window, WM_COMMAND, static_cast<WPARAM>(command), 0);
  SetFocus(record.window);
  return -1;
}

}  // namespace

KORDIN_API int32_t KDCTLBROWSEMSG(HWND window, int16_t code, intptr_t value) {
  engine::ExportCall call;
  WindowRecord* record = find_record(window);
  // Popup browses have window records too, so the control flag is what limits these codes to
  // control browses.
  if (record == nullptr || !record->control) return 0;
  switch (code) {
    case kShowRecord: return show_record(*record, static_cast<int32_t>(value));
    case kFilterDialog: return send_command(*record, kCommandFilter);
    case kSetFilter:
      // The text is copied before the command uses it, so the host's buffer has to last only for
      // this call.
      set_host_filter_text(text_of(value, kHostFilterLimit));
      return send_command(*record, kCommandFilterText);
    case kCurrentRecord: return record->rows[static_cast<size_t>(current_row(*record))].record;
    case kFirstRecord: return record->rows[0].record;
    case kFileStats: return send_command(*record, kCommandFileStats);
    case kLowercase: return send_command(*record, kCommandLowercase);
    case kSearchDialog: return send_command(*record, kCommandSearch);
    case kSetSearch: {
      const std::string text = text_of(value, kHostSearchLimit);
      // Clearing the whole buffer removes the tail of a longer earlier text and supplies the
      // terminator, which copy does not write.
      std::memset(record->search_text, 0, sizeof record->search_text);
      text.copy(record->search_text, kHostSearchLimit);
      return send_command(*record, kCommandSearchText);
    }
    case kFindNext: return send_command(*record, kCommandFindNext);
    case kQuickSeek: return quick_seek(*record, text_of(value, 255));
    // The release frees the window record, so record must not be used after this call.
    case kRelease: release_control(window); return -1;
    case kShowQuickSearch: SetWindowText(static_cast<HWND>(LOWORD(value)), record->quick_search); return 0;
    case kBarToRecord: bar_to_shown(*record, static_cast<int32_t>(value)); return 0;
    // Only the sign of the value counts: -5 moves up one row, and 0 moves down one. The step goes
    // through the same key message as a user's arrow key.
    case kBarStep: SendMessage(window, WM_KEYDOWN, value < 0 ? VK_UP : VK_DOWN, 0); return 0;
    case kInvertBar: invert_bar(*record, record->rows[static_cast<size_t>(current_row(*record))].top); return 0;
    default: return 0;
  }
}
