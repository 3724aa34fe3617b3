// The record every browse window keeps: what it shows, how it is laid out, where its rows
// and scroll bars stand, and its row table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/draw3d.h"
#include "engine/browse_definition.h"
#include "engine/record_io.h"
#include "kordin_win_windows.h"

namespace kordin::browse {

// One row of the window; the row table holds row capacity + 1 of them.
struct RowEntry {
  int32_t record = 0;  // record shown, 0 empty
  int16_t top = 0;     // top y in client coordinates
  int16_t current = 0; // 1 for the row under the bar
  int16_t painted = 0; // drawn fully; a repaint may skip it
};

// What moved the current row last.
enum LastInput : int16_t {
  kInputNone = 0,
  kInputKey = WM_KEYDOWN,
  kInputChar = WM_CHAR,
  kInputClick = WM_LBUTTONDOWN,
  kInputScroll = WM_VSCROLL,
  kInputSearch = 212,
};

constexpr int kTableNameSize = 9;
constexpr int kTitleSize = 78;  // 77 characters and the terminator
constexpr int kQuickSearchSize = 24;
constexpr int kQuickSearchPrefixSize = 16;  // 15 fixed key characters and the terminator
constexpr int kSearchTextSize = 65;

struct WindowRecord {
  HWND window = 0;
  int16_t work_area = 0;          // 0-based
  int16_t index = -1;             // 0-based descriptor followed, -1 record-number order
  std::vector<RowEntry> rows;
  // The records the last fill read, kept so that the paint after it need not read them again.
  std::vector<engine::KeptRecord> kept_rows;
  std::vector<int16_t> column_widths;     // characters
  std::vector<int16_t> column_positions;  // pixels: left of each column's text
  // The declared columns shown, copied when the window is made (a new declaration while it is
  // open changes nothing under it); empty: every field.
  std::vector<engine::BrowseColumn> columns;
  int16_t lowercase = 0;
  int32_t* result = nullptr;      // the caller's browse result
  int16_t last_input = kInputNone;
  COLORREF background = 0xFFFFFF;
  COLORREF text_colour = 0;
  COLORREF heading_colour = 0xC0C0C0;
  COLORREF heading_text_colour = 0;
  std::string filter_text;           // the window's filter, empty for none
  // The window's own compiled filter; without one, the work area's filter as it stands now
  // (the host may change it while the browse is open) when the window began with it.
  uint8_t* compiled_filter = nullptr;
  bool owns_compiled_filter = false;
  bool follows_area_filter = false;
  uint8_t* compiled_top = nullptr;     // the declaration's boundaries, compiled for the record
  uint8_t* compiled_bottom = nullptr;
  int16_t edit_mode = 0;          // 2: a double click edits the cell
  HWND owner = 0;                 // gets the focus back
  int16_t closing = 0;
  int16_t filled = 0;
  int32_t work_record = 0;
  int32_t top_record = 0;
  int32_t bottom_record = 0;
  int32_t record_count = 0;
  int16_t scope_key_length = 0;
  std::string scope_prefix;       // the leading key bytes every record of a scope shares
  int16_t quick_search_mode = 1;
  int16_t rows_per_page = 0;
  int16_t rows_filled = 0;
  int16_t last_full_row_y = 0;
  int16_t first_row_y = 0;
  int16_t vertical_maximum = 0;
  int16_t vertical_position = 0;
  int16_t horizontal_maximum = 0;
  int16_t horizontal_position = 0;
  int16_t total_width = 0;
  int16_t current_row_y = 0;
  int16_t data_window = 0;
  int16_t click_armed = 1;
  int16_t column_count = 0;       // declared columns shown, 0 every field
  char table_name[kTableNameSize] = {};
  char index_name[kTableNameSize] = {};
  char title[kTitleSize] = {};
  int16_t joined = 0;             // a joined window, or the parent of an open one
  HWND child_join_window = 0;
  HWND parent_join_window = 0;    // a joined window: the window it was opened from
  std::string join_value;         // a joined window: the parent key value it shows
  std::string join_top_text, join_bottom_text;  // a joined window's boundary expressions
  int16_t refresh_request = 0;    // 1 while the parent repositions this joined window
  bool join_pending = false;
  bool control = false;           // a control browse: a host's child window, subclassed      // the join opens by itself after the first WM_SIZE
  char quick_search[kQuickSearchSize] = {};
  char quick_search_prefix[kQuickSearchPrefixSize] = {};
  char search_text[kSearchTextSize] = {};  // the Search dialog's last text
  int16_t slot = -1;
  // Key interpolation of large indexed browses, worked out on first use.
  bool interpolation_ready = false;
  char low_prefix[5] = {}, high_prefix[5] = {};
  int16_t prefix_length = 0;
  int16_t adjustment = 0;
  bool type_ahead = false;        // the last paint stopped for typed keys
  mutable bool memo_error_reported = false;  // a memo cell could not be read (reported once)
  dialogs::FontMetrics font;      // the browse font, as last measured

  int row_capacity() const { return static_cast<int>(rows.size()) - 1; }
  // A window opened from a parent browse (the parent carries the joined flag as well).
  bool is_joined_window() const { return parent_join_window != 0; }
};

}  // namespace kordin::browse
