/*
 * Works out which records a browse window shows and converts between scroll positions and records.
 * fill_window is the full path: it selects the work area and index, finds the top and bottom
 * records and the count, fills the row table, lays out the columns and sets the scroll values.
 * Stepping and filling share the same tests, the boundary first and accepted second. Many
 * functions here move the work area's single record pointer, so a caller must expect it to change,
 * or note the record number and go back, and settle then releases the locks.
 */
#include "browse/browse_range.h"

#include <algorithm>
#include <cstring>

#include "browse/browse_font.h"
#include "browse/column_layout.h"
#include "browse/scrolling.h"
#include "engine/engine_state.h"
#include "engine/locks.h"
#include "engine/record_io.h"
#include "engine/selection.h"
#include "expr/filter.h"
#include "index/descriptor.h"
#include "index/index_keys.h"
#include "index/index_lock.h"
#include "index/index_seek.h"
#include "index/ntx_header.h"
#include "index/open_index.h"
#include "index/tree_walk.h"

namespace kordin::browse {

namespace {

// A null expression is false, so an unset boundary does not stop a walk; a result other than 1
// counts as false as well.
bool truth(const uint8_t* compiled) {
  return compiled != nullptr && expr::evaluate_truth(compiled) == 1;
}

int32_t record_number(const WindowRecord& record) { return area_of(record).record_number; }


// Keys of the window's index, from the top: a sub-index holds only some of the records.
int32_t index_key_count(const WindowRecord& record, int32_t table_count) {
  // No index holds more keys than the table has records here, so skipping that many from the first
  // key reaches the last one. The distance covered plus the first key is the count: 41 skipped
  // give 42.
  if (index::index_top(record.index) != index::kOnKey) return 0;
  return 1 + index::index_skip(record.index, table_count);
}

// The 1-based position of record n's key in the window's index, 0 when it has none.
int32_t key_position(const WindowRecord& record, int32_t n) {
  engine::WorkArea& area = area_of(record);
  if (engine::go_to_record(area, n) != engine::kMoved) return 0;
  const int32_t count = engine::record_count(area);
  // Skipping back by the whole record count stops at the first key and reports a negative
  // distance: with three keys before this one the result is 1 - (-3) = 4.
  return 1 - index::index_skip(record.index, -count);
}

int limit_of(const WindowRecord& record) { return area_of(record).browse.scroll_limit; }

// count / limit, the records one scroll step stands for in a large range (at least 1).
int32_t records_per_step(const WindowRecord& record) {
  return std::max<int32_t>(1, record.record_count / limit_of(record));
}

// The current record's index key, upper case.
bool upper_key(const WindowRecord& record, char* out, int length) {
  uint8_t key[340];
  if (!index::record_key(record.index, key)) return false;
  for (int i = 0; i < length; ++i) {
    out[i] = static_cast<char>(std::toupper(key[i]));
  }
  return true;
}

// The base-100 value of the first L characters.
int32_t base_100(const char* text, int length) {
  // Each character is a digit of weight 100, so "AB" is 65 * 100 + 66 = 6566. Codes above 99 carry
  // into the next digit. prepare_interpolation allows four characters at most, which keeps the
  // value within 32 bits.
  int32_t value = 0;
  for (int i = 0; i < length; ++i) value = value * 100 + static_cast<unsigned char>(text[i]);
  return value;
}

int32_t power_100(int exponent) {
  int32_t value = 1;
  while (exponent-- > 0) value *= 100;
  return value;
}

// The low and high key prefixes of a large indexed browse, from its first and last keys.
void prepare_interpolation(WindowRecord& record) {
  // Reading the two end keys moves the work area to both ends and back, so it is done once and the
  // prefixes are kept in the window's record.
  if (record.interpolation_ready) return;
  engine::WorkArea& area = area_of(record);
  const int32_t remembered = area.record_number;
  record.prefix_length = static_cast<int16_t>(std::min(4, key_length(record)));
  const int length = record.prefix_length;
  engine::go_top(area);
  upper_key(record, record.low_prefix, length);
  record.adjustment = static_cast<unsigned char>(record.low_prefix[0]) < 'A' ? 7 : 0;
  engine::go_bottom(area);
  upper_key(record, record.high_prefix, length);
  engine::go_to_record(area, remembered);
  // In a descending index the first key is the larger one; the swap makes low_prefix the smaller
  // again.
  if (std::memcmp(record.high_prefix, record.low_prefix, static_cast<size_t>(length)) < 0) {
    std::swap(record.high_prefix, record.low_prefix);
  }
  record.interpolation_ready = true;
}

// Estimates how many records precede the current one by assuming that keys are spread evenly over
// the first character. With prefixes "AA" (6565) and "KA" (7565) the span is 1000 / 100 = 10; the
// key "FA" (7065) lies 5 steps in, so among 50000 records the estimate is 5 * (50000 / 10) =
// 25000.
int32_t interpolated_position(WindowRecord& record) {
  prepare_interpolation(record);
  const int length = record.prefix_length;
  char key[5] = {};
  if (length == 0 || !upper_key(record, key, length)) return 0;
  int32_t high = base_100(record.high_prefix, length);
  int32_t low = base_100(record.low_prefix, length);
  const int32_t k = base_100(key, length);
  if (low > high) std::swap(low, high);
  const int32_t s = power_100(length - 1);
  const int32_t span = (high - low) / s;
  // End keys less than one step apart leave nothing to divide by; position_estimate raises this 0
  // to 1.
  if (span == 0) return 0;
  return ((k - low) / s) * (record.record_count / span);
}

// Builds a probe key whose characters lie p / limit of the way from the low to the high prefix,
// then seeks it. From 'A' (65) to 'K' (75), at 500 of a limit of 1000, the character is 65 + 5 =
// 70, 'F'. With an adjustment of 7, each differing character gets another 7 * 500 / 1000 = 3. A
// seek that finds no key returns to the record the work area was on.
int32_t interpolated_record(WindowRecord& record, int p) {
  prepare_interpolation(record);
  engine::WorkArea& area = area_of(record);
  const int32_t remembered = area.record_number;
  const int limit = limit_of(record);
  const int length = record.prefix_length;
  char key[5] = {};
  for (int i = 0; i < length; ++i) {
    const int a = static_cast<unsigned char>(record.low_prefix[i]);
    const int b = static_cast<unsigned char>(record.high_prefix[i]);
    int c = a;
    if (a != b) {
      c = std::min(a, b) + (p * std::abs(a - b)) / limit;
      if (record.adjustment > 0) c += (record.adjustment * p) / limit;
    }
    key[i] = static_cast<char>(std::toupper(c & 0xFF));
  }
  const int found = seek_bytes(record, key, static_cast<size_t>(length));
  if (found == index::kSeekPastEnd || found < 0) engine::go_to_record(area, remembered);
  return area.record_number;
}

}  // namespace

int key_length(const WindowRecord& record) {
  const index::IndexDescriptor* entry = index::descriptor_at(record.index);
  return entry ? entry->geometry.key_length : 0;
}

int seek_bytes(const WindowRecord& record, const char* bytes, size_t length) {
  const int found = index::index_seek(record.index, reinterpret_cast<const uint8_t*>(bytes), length);
  if (found == index::kSeekExact || found == index::kSeekPartial || found == index::kSeekGreater) {
    const auto n = static_cast<int32_t>(index::current_record(record.index));
    // The seek positions the index; this brings the work area to the same record. Turning a
    // failure here into kSeekFailed means that the three found results promise a loaded record.
    if (engine::go_to_record(area_of(record), n) != engine::kMoved) return index::kSeekFailed;
  }
  return found;
}

engine::WorkArea& area_of(const WindowRecord& record) {
  return *engine::work_area_at(record.work_area);
}

engine::WorkArea& make_current(const WindowRecord& record) {
  engine::select_work_area(record.work_area);
  engine::WorkArea& area = area_of(record);
  if (area.selected_index != record.index) index::select_index(record.index);
  return area;
}

void settle(const WindowRecord& record) {
  engine::WorkArea& area = area_of(record);
  if (record.index >= 0) index::release_index(record.index);
  engine::release_locks(area, engine::kReleaseEverything);
}

const uint8_t* window_filter(const WindowRecord& record) {
  if (record.owns_compiled_filter) return record.compiled_filter;
  return record.follows_area_filter ? static_cast<const uint8_t*>(area_of(record).compiled_filter) : nullptr;
}

bool accepted(const WindowRecord& record) {
  const engine::WorkArea& area = area_of(record);
  // A '*' in the first byte is the dBASE deletion mark. It is tested first, so the filter is not
  // evaluated on deleted records.
  if (area.record != nullptr && area.record[0] == '*') return false;
  const uint8_t* filter = window_filter(record);
  return filter == nullptr || truth(filter);
}

// With a scope, the records whose keys begin with the scope's prefix: -1 before them, 1 after.
int scope_side(const WindowRecord& record) {
  // Only the prefix length is compared, as unsigned bytes: with the scope "AB", the key "AAZ" lies
  // before it, "ABX" inside and "ACA" after. Without a scope, or when the key cannot be read, the
  // record counts as inside.
  if (record.scope_prefix.empty()) return 0;
  uint8_t key[340];
  if (!index::record_key(record.index, key)) return 0;
  const int order = std::memcmp(key, record.scope_prefix.data(), record.scope_prefix.size());
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool beyond_bottom(const WindowRecord& record) {
  return truth(record.compiled_bottom) || scope_side(record) > 0;
}
bool beyond_top(const WindowRecord& record) {
  return truth(record.compiled_top) || scope_side(record) < 0;
}

// The boundary is tested before accepted, so a deleted or filtered record beyond it still ends the
// walk. Otherwise the loop would run on through the rest of the table. After false the work area
// is wherever the walk stopped, not on the starting record.
bool step_forward(const WindowRecord& record) {
  engine::WorkArea& area = area_of(record);
  for (;;) {
    if (engine::skip_records(area, 1) != engine::kMoved || area.eof) return false;
    if (beyond_bottom(record)) return false;
    if (accepted(record)) return true;
  }
}

bool step_backward(const WindowRecord& record) {
  engine::WorkArea& area = area_of(record);
  for (;;) {
    if (engine::skip_records(area, -1) != engine::kMoved || area.bof) return false;
    if (beyond_top(record)) return false;
    if (accepted(record)) return true;
  }
}

int walk_backward(const WindowRecord& record, int n) {
  int passed = 0;
  while (passed < n) {
    // A failed step has already left its record, so the number is noted before each one. The work
    // area thus ends on the last accepted record reached: asked for 5 with only 3 available, the
    // function returns 3 and stays on the third.
    const int32_t before = record_number(record);
    if (!step_backward(record)) {
      engine::go_to_record(area_of(record), before);
      break;
    }
    ++passed;
  }
  return passed;
}

void fill_from_current(WindowRecord& record) {
  engine::WorkArea& area = area_of(record);
  const int32_t start = area.record_number;
  record.rows_filled = 0;
  record.kept_rows.resize(record.rows.size());
  // Kept records match the rows by index. Clearing the numbers first keeps rows that this fill
  // does not reach from carrying a number of an earlier fill.
  for (engine::KeptRecord& kept : record.kept_rows) kept.number = 0;
  size_t row = 0;
  while (row < record.rows.size()) {
    if (area.eof || beyond_bottom(record)) break;
    if (accepted(record)) {
      engine::keep_current_record(area, record.kept_rows[row]);
      record.rows[row++].record = area.record_number;
      ++record.rows_filled;
    }
    if (engine::skip_records(area, 1) != engine::kMoved) break;
  }
  // Record 0 marks the end of the filled rows. last_filled_row and row_of_record stop at the first
  // one, so filled rows must stay contiguous from row 0 and the remainder must be cleared.
  for (; row < record.rows.size(); ++row) record.rows[row].record = 0;
  clear_painted(record);
  const int current = current_row(record);
  if (record.rows[static_cast<size_t>(current)].record == 0) {
    set_current_row(record, std::max(0, last_filled_row(record)));
  }
  engine::go_to_record(area, start);
  settle(record);
}

void fill_from(WindowRecord& record, int32_t n) {
  engine::go_to_record(area_of(record), n);
  fill_from_current(record);
}

// The searches for top, count and bottom each move the work area, so it is sent back to `open`
// between them and at the end. The order matters: the scope prefix must be set before the rows are
// filled, since beyond_bottom reads it, and the maximum must be known before position_estimate,
// which uses it to tell large ranges from small ones.
void fill_window(WindowRecord& record, int32_t open, bool font_measured) {
  engine::WorkArea& area = make_current(record);
  if (!font_measured) measure(record);
  // A scope is a key prefix, so it has no meaning in plain record order.
  if (record.index < 0) record.scope_key_length = 0;
  const HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  for (RowEntry& row : record.rows) row = RowEntry{};
  const int n = record.scope_key_length;
  // The top record.
  if (n == 0) {
    engine::go_top(area);
    record.top_record = area.record_number;
  } else {
    // With a scope, `open` is taken to be its first record; no search is made for an earlier one.
    record.top_record = open;
  }
  // The count.
  engine::go_to_record(area, open);
  record.record_count = engine::record_count(area);
  if (record.index >= 0) {
    const index::IndexDescriptor* entry = index::descriptor_at(record.index);
    if (entry != nullptr && index::header_has_condition(entry->header)) {
      record.record_count = index_key_count(record, record.record_count);
      engine::go_to_record(area, open);
    }
  }
  // The bottom record.
  record.scope_prefix.clear();
  if (n > 0) {
    char key[340] = {};
    if (index::record_key(record.index, reinterpret_cast<uint8_t*>(key))) {
      const int length = std::min(n, key_length(record));
      record.scope_prefix.assign(key, static_cast<size_t>(length));
      // Raising the last character gives the first prefix after the scope: for "AB" the seek is
      // for "AC", and one record back from there is the last "AB". If nothing follows, the scope
      // runs to the end of the index and the bottom of the table is its last record.
      key[length - 1] = static_cast<char>(key[length - 1] + 1);
      if (seek_bytes(record, key, static_cast<size_t>(length)) == index::kSeekPastEnd) {
        engine::go_bottom(area);
      } else {
        engine::skip_records(area, -1);
      }
    }
  } else {
    engine::go_bottom(area);
    // With a filter the bottom is the last accepted record, found by reading backward from the
    // end. If none passes, the walk stops at the beginning of the table.
    if (window_filter(record) != nullptr) {
      while (!accepted(record) && !area.bof) {
        if (engine::skip_records(area, -1) != engine::kMoved) break;
      }
    }
  }
  record.bottom_record = area.record_number;
  record.vertical_maximum = vertical_maximum(record, MaximumRule::kAfterFill);
  engine::go_to_record(area, open);
  if (!record.filled && n > 0) {
    const int32_t top_position = key_position(record, record.top_record);
    const int32_t bottom_position = key_position(record, record.bottom_record);
    // Positions are 1-based and both ends belong to the scope: 120 and 149 make 30 records.
    record.record_count = bottom_position - top_position + 1;
    record.vertical_maximum = vertical_maximum(record, MaximumRule::kAfterFill);
    record.vertical_position = std::min(record.vertical_position, record.vertical_maximum);
  }
  fill_from(record, open);
  set_current_row(record, 0);
  lay_out_columns(record);
  record.quick_search[0] = '\0';
  if (open != record.top_record && n == 0) {
    record.vertical_maximum = vertical_maximum(record, MaximumRule::kAfterFill);
    if (record.vertical_maximum > 0) {
      record.vertical_position = std::min(position_estimate(record, open), record.vertical_maximum);
    }
  }
  record.filled = 1;
  engine::go_to_record(area, open);
  settle(record);
  show_scroll_bars(record);
  SetCursor(previous);
}

// For 100 records and 20 rows the maximum is 80 after a fill and 82 after a resize. A count above
// the limit gives the limit itself, and by that value position_estimate and record_at_position
// recognise a large range. After a fill, fewer records than rows give 0.
int16_t vertical_maximum(const WindowRecord& record, MaximumRule rule) {
  const int32_t count = record.record_count;
  const int limit = limit_of(record);
  const int rows = record.rows_per_page;
  if (count > limit) return static_cast<int16_t>(limit);
  if (rule == MaximumRule::kAfterFill) return static_cast<int16_t>(rows > count ? 0 : count - rows);
  return static_cast<int16_t>(rows - 1 > count ? 0 : count - rows + 2);
}

// In record order the position follows from the record number: with 50000 records and a limit of
// 1000 a step is 50 records, so record 25000 is at 500. A small indexed range is counted key by
// key back to the top record, while a large one is interpolated to avoid that walk. The work area
// is left on record n.
int16_t position_estimate(WindowRecord& record, int32_t n) {
  if (n == record.bottom_record) return record.vertical_maximum;
  const bool large = record.vertical_maximum >= limit_of(record);
  engine::WorkArea& area = area_of(record);
  int32_t position = 0;
  if (record.index < 0) {
    position = large ? std::max<int32_t>(1, n / records_per_step(record)) : n;
  } else if (!large) {
    engine::go_to_record(area, n);
    while (area.record_number != record.top_record && position < record.record_count) {
      if (engine::skip_records(area, -1) != engine::kMoved || area.bof) break;
      ++position;
    }
  } else {
    engine::go_to_record(area, n);
    position = std::max<int32_t>(1, interpolated_position(record) / records_per_step(record));
  }
  engine::go_to_record(area, n);
  return static_cast<int16_t>(std::clamp<int32_t>(position, 0, INT16_MAX));
}

// Goes the opposite way to position_estimate and must choose the same method for each kind of
// range, or the thumb would jump after a scroll. A scope is the exception: it is skipped through
// from its top record whatever its size.
int32_t record_at_position(WindowRecord& record, int p) {
  engine::WorkArea& area = area_of(record);
  const int limit = limit_of(record);
  const bool large = record.vertical_maximum >= limit;
  if (record.scope_key_length > 0) {
    engine::go_to_record(area, record.top_record);
    engine::skip_records(area, p);
  } else if (record.index < 0) {
    // The product needs 64 bits: 5000000 records at position 500 give 2500000000, beyond int32_t,
    // before the division by the limit.
    const int64_t n = large ? static_cast<int64_t>(record.record_count) * p / limit : p;
    engine::go_to_record(area, static_cast<int32_t>(std::max<int64_t>(1, n)));
  } else if (!large) {
    engine::go_top(area);
    engine::skip_records(area, p);
  } else {
    interpolated_record(record, p);
  }
  // A skip can run past the last record; the page then starts at the bottom one.
  if (area.eof) engine::go_bottom(area);
  return area.record_number;
}

int current_row(const WindowRecord& record) {
  for (size_t i = 0; i < record.rows.size(); ++i) {
    if (record.rows[i].current) return static_cast<int>(i);
  }
  return 0;
}

// A row outside the table leaves no row marked, and current_row then answers 0.
void set_current_row(WindowRecord& record, int row) {
  for (RowEntry& entry : record.rows) entry.current = 0;
  if (row >= 0 && static_cast<size_t>(row) < record.rows.size()) {
    record.rows[static_cast<size_t>(row)].current = 1;
  }
}

int last_filled_row(const WindowRecord& record) {
  int last = -1;
  for (size_t i = 0; i < record.rows.size() && record.rows[i].record != 0; ++i) {
    last = static_cast<int>(i);
  }
  return last;
}

int row_of_record(const WindowRecord& record, int32_t n) {
  for (size_t i = 0; i < record.rows.size() && record.rows[i].record != 0; ++i) {
    if (record.rows[i].record == n) return static_cast<int>(i);
  }
  return -1;
}

void clear_painted(WindowRecord& record) {
  for (RowEntry& row : record.rows) row.painted = 0;
}

}  // namespace kordin::browse
