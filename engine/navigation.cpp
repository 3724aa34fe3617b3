// The moves: go to a record, top, bottom and skip, in natural or index order.
#include "engine/navigation.h"

#include <climits>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/locks.h"
#include "engine/relations.h"
#include "engine/seams.h"
#include "engine/selection.h"

namespace kordin::engine {

namespace {

IndexNavigation g_index;
FilterNavigation g_filter;

void go_to_end(WorkArea& area, int32_t count) {
  blank_buffer(area);
  area.record_number = count + 1;
  area.eof = 1;
}

// An empty table (or index): the end position with BOF set too.
int empty_position(WorkArea& area, int32_t count) {
  go_to_end(area, count);
  area.bof = 1;
  return kAtEnd;
}

bool has_filter(const WorkArea& area) { return area.filter != nullptr; }

// Top or bottom through the index: `first` chooses the first key, else the last.
int index_end(WorkArea& area, bool first) {
  const int descriptor = area.selected_index;
  for (int step = 0; step < kStaleSteps; ++step) {
    const int positioned =
        first ? g_index.index_top(descriptor) : g_index.index_bottom(descriptor);
    const int32_t count = record_count(area);
    if (count < 0) return kMoveFailed;
    if (positioned == kAtEnd) return empty_position(area, count);
    if (positioned < 0) return positioned;
    const int32_t record = g_index.index_key_record(descriptor);
    if (record < 1 || record > count) {
      report_error(kErrIndexCorrupted, area.file_name);
      return kMoveFailed;
    }
    // The index stands on the record's entry already.
    const int read = read_found_record(area, descriptor, record);
    if (read != kMoveStale) return read;
  }
  return kMoveBusy;
}

int natural_end(WorkArea& area, bool first) {
  const int32_t count = record_count(area);
  if (count < 0) return kMoveFailed;
  if (count == 0) return empty_position(area, count);
  return go_to_record(area, first ? 1 : count);
}

int go_end(WorkArea& area, bool first) {
  const int flushed = flush_changed_record(area);
  if (flushed != 0) return flushed;
  area.bof = 0;
  area.eof = 0;
  return index_order(area) ? index_end(area, first) : natural_end(area, first);
}

// 1 when the selected index's current key names the record and no other program has changed
// the index since, 0 when it does not, negative when the index cannot be checked.
int key_names_record(WorkArea& area, int32_t record, bool walking) {
  const int descriptor = area.selected_index;
  if (g_index.index_key_record(descriptor) != record) return 0;
  const int checked = check_index(descriptor, engine().lock_retry_time, walking);
  if (checked != kLockGranted) return checked;
  return g_index.index_key_record(descriptor) == record ? 1 : 0;
}

// A walk that steps one key at a time reads the record of the key beside next: it is asked for
// now, so that the next step finds it close at hand.
void expect_next_in_key_order(const WorkArea& area, int descriptor, int32_t k) {
  if ((k != 1 && k != -1) || !g_index.index_record_ahead) return;
  expect_record(area, g_index.index_record_ahead(descriptor, k));
}

// Skipping in key order (the index layer counts the keys moved).
int skip_indexed(WorkArea& area, int32_t k) {
  if (area.eof) {
    if (k >= 0) {
      blank_buffer(area);
      return kAtEnd;
    }
    area.eof = 0;
    const int bottom = go_bottom(area);
    if (bottom == kAtEnd) return kAtTop;
    if (bottom != kMoved) return bottom;
    ++k;
  }
  if (k == 0) return kMoved;
  area.bof = 0;
  const int descriptor = area.selected_index;
  const int32_t start = area.record_number;
  int32_t skipped = 0;
  for (int step = 0;; ++step) {
    if (step == kStaleSteps) return kMoveBusy;
    const int positioned = index_position(area, start, true);
    if (positioned != 0) return positioned;
    const int walked = g_index.index_skip(descriptor, k, &skipped);
    if (walked != 0) return walked;
    if (skipped != k) break;
    const int read = read_found_record(area, descriptor, g_index.index_key_record(descriptor));
    if (read == kMoved) expect_next_in_key_order(area, descriptor, k);
    if (read != kMoveStale) return read;
  }
  if (k > 0) {
    const int32_t count = record_count(area);
    if (count < 0) return kMoveFailed;
    go_to_end(area, count);
    return kAtEnd;
  }
  area.bof = 1;
  const int top = has_filter(area) && g_filter.filtered_top ? g_filter.filtered_top(area)
                                                            : go_top(area);
  area.bof = 1;
  return top < 0 ? top : kAtTop;
}

}  // namespace

int read_found_record(WorkArea& area, int descriptor, int32_t record, bool relations) {
  const int read = read_record(area, record, relations);
  if (read != kMoved || engine().lock_mode != 1 || !g_index.index_key_matches) return read;
  // Found without the index lock, or with it given up to wait for the record: now that the
  // record is ours, its key cannot change; it must still be the key that found it.
  return g_index.index_key_matches(descriptor) ? kMoved : kMoveStale;
}

bool index_order(const WorkArea& area) {
  return area.selected_index >= 0 && g_index.index_top && g_index.index_bottom &&
         g_index.index_skip && g_index.index_key_record && g_index.index_find_entry;
}

int index_position(WorkArea& area, int32_t record, bool walking) {
  const int named = key_names_record(area, record, walking);
  if (named != 0) return named > 0 ? 0 : named;
  // Without the record's lock another program may change its key between the read and the
  // search, which then misses it: read again while the index keeps changing.
  int found = kNotInIndex;
  for (int attempt = 0; attempt < kStaleSteps && found == kNotInIndex; ++attempt) {
    const int read = read_record(area, record, true);
    if (read != kMoved) return read;
    const uint16_t version = g_index.index_version ? g_index.index_version(area.selected_index) : 0;
    found = g_index.index_find_entry(area.selected_index, record);
    if (!g_index.index_version || g_index.index_version(area.selected_index) == version) break;
  }
  return found;
}

int go_to_record(WorkArea& area, int32_t n) {
  if (n <= 0) {
    blank_buffer(area);
    return kAtTop;
  }
  const int32_t count = record_count(area);
  if (count < 0) return kMoveFailed;
  if (count > 0 && n > count) return kMoveFailed;
  const int flushed = flush_changed_record(area);
  if (flushed != 0) return flushed;
  area.bof = 0;
  area.eof = 0;
  const int read = read_record(area, n, true);
  if (read != kMoved || !index_order(area)) return read;
  // The record was just read: the index finds its entry from the key it holds.
  if (key_names_record(area, n, false) == 0) g_index.index_find_entry(area.selected_index, n);
  if (holds_index_lock(area) && lock_test(area, n) == 0) release_index_locks(area);
  return read;
}

int go_top(WorkArea& area) { return go_end(area, true); }

int go_bottom(WorkArea& area) { return go_end(area, false); }

int skip_natural(WorkArea& area, int32_t k) {
  // A record just read ahead exists: the walk need not ask the file for its size each step.
  const int64_t ahead = static_cast<int64_t>(area.record_number) + k;
  if (k > 0 && ahead <= INT32_MAX && record_read_ahead(area, static_cast<int32_t>(ahead))) {
    area.bof = 0;
    area.eof = 0;
    if (serve_from_window(area, static_cast<int32_t>(ahead))) return kMoved;
    return read_record(area, static_cast<int32_t>(ahead), true);
  }
  const int32_t count = record_count(area);
  if (count < 0) return kMoveFailed;
  if (count == 0) {
    blank_buffer(area);
    area.record_number = 1;
    area.bof = 1;
    area.eof = 1;
    return k < 0 ? kAtTop : kAtEnd;
  }
  area.bof = 0;
  area.eof = 0;
  int64_t target = static_cast<int64_t>(area.record_number) + k;
  const bool before_first = target <= 0;
  if (before_first) {
    area.bof = 1;
    target = 1;
  }
  if (target <= count) {
    const int read = read_record(area, static_cast<int32_t>(target), true);
    if (read != kMoved) return read;
    return before_first ? kAtTop : kMoved;
  }
  go_to_end(area, count);
  return kAtEnd;
}

int skip_records(WorkArea& area, int32_t k) {
  if (area.record_changed || area.unwritten_append != 0) {
    const int flushed = flush_changed_record(area);
    if (flushed != 0) return flushed;
  }
  return index_order(area) ? skip_indexed(area, k) : skip_natural(area, k);
}

void set_index_navigation(const IndexNavigation& hooks) { g_index = hooks; }
void set_filter_navigation(const FilterNavigation& hooks) { g_filter = hooks; }

int top_of_view(WorkArea& area) {
  return has_filter(area) && g_filter.filtered_top ? g_filter.filtered_top(area) : go_top(area);
}

int bottom_of_view(WorkArea& area) {
  return has_filter(area) && g_filter.filtered_bottom ? g_filter.filtered_bottom(area)
                                                      : go_bottom(area);
}

int skip_in_view(WorkArea& area, int32_t k) {
  return has_filter(area) && g_filter.filtered_skip ? g_filter.filtered_skip(area, k)
                                                    : skip_records(area, k);
}

int32_t count_in_view(WorkArea& area) {
  return has_filter(area) && g_filter.count_passing ? g_filter.count_passing(area)
                                                    : record_count(area);
}

void follow_relations(WorkArea& parent) {
  reposition_related(parent);
}

}  // namespace kordin::engine
