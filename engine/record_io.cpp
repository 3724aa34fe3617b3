#include "engine/record_io.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "engine/dbf_header.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/locks.h"
#include "engine/memory_block.h"
#include "engine/navigation.h"
#include "engine/read_stamp.h"
#include "engine/record_write.h"
#include "engine/task_settings.h"
#include "platform/kernel/charset.h"
#include "platform/kernel/files.h"

namespace kordin::engine {

namespace {

// Navigation without record locks reads a window of records at a time instead of one system
// call a record, and reuses it for as long as read_stamp.h allows.
constexpr uint32_t kReadAheadBytes = 32768;

char* stored_copy(WorkArea& area) { return area.record_buffers; }

// With the task's ANSI setting off the file holds OEM text: the stored copy becomes ANSI.
void convert_stored_copy(WorkArea& area) {
  if (quiet_task_settings().ansi == 0) {
    OemToAnsiBuff(stored_copy(area), stored_copy(area), static_cast<UINT>(area.record_length));
  }
}

// The stored copy, just read, becomes the current record n.
void make_stored_copy_current(WorkArea& area, int32_t n) {
  std::memcpy(area.record, stored_copy(area), static_cast<size_t>(area.record_length));
  area.record_number = n;
}

int64_t record_position(const WorkArea& area, int32_t n) {
  return static_cast<int64_t>(header_length(area)) +
         (static_cast<int64_t>(n) - 1) * area.record_length;
}

bool window_valid(const WorkArea& area) {
  return area.read_ahead_count > 0 && stamp_fresh(area, area.read_ahead_stamp);
}

int32_t records_per_window(const WorkArea& area) {
  return std::max<int32_t>(1, static_cast<int32_t>(kReadAheadBytes) / area.record_length);
}

bool have_window_block(WorkArea& area) {
  if (!area.read_ahead) {
    const uint32_t bytes =
        static_cast<uint32_t>(records_per_window(area)) * static_cast<uint32_t>(area.record_length);
    area.read_ahead = static_cast<char*>(allocate_block(bytes));
  }
  return area.read_ahead != nullptr;
}

// Reads `records` records from `first` on into the window, stamped now.
void read_window(WorkArea& area, int32_t first, int32_t records) {
  area.read_ahead_stamp = stamp_now();
  const UINT wanted = static_cast<UINT>(records) * static_cast<UINT>(area.record_length);
  const UINT got = kernel::read_at(area.table_file, record_position(area, first), area.read_ahead, wanted);
  area.read_ahead_first = first;
  area.read_ahead_count = got == static_cast<UINT>(HFILE_ERROR) ? 0 : static_cast<int32_t>(got / static_cast<UINT>(area.record_length));
  // Records of one byte (a table without fields) cannot tell the end-of-file mark from a
  // record: at the end of the file it is the mark, as the record count has it.
  if (area.record_length == 1 && area.read_ahead_count > 0 &&
      static_cast<uint8_t>(area.read_ahead[area.read_ahead_count - 1]) == kEndOfFileMark &&
      record_position(area, first) + area.read_ahead_count == kernel::file_size(area.table_file)) {
    --area.read_ahead_count;
  }
}

// Reads the window that holds record n: from n on, or ending at n when the walk goes backwards.
bool fill_window(WorkArea& area, int32_t n) {
  if (!have_window_block(area)) return false;
  const int32_t per_window = records_per_window(area);
  const bool backwards = area.read_ahead_count > 0 && n < area.read_ahead_first;
  read_window(area, backwards ? std::max<int32_t>(1, n - per_window + 1) : n, per_window);
  return record_read_ahead(area, n);
}

void copy_from_window(WorkArea& area, int32_t n) {
  const size_t at = static_cast<size_t>(n - area.read_ahead_first) * static_cast<size_t>(area.record_length);
  std::memcpy(stored_copy(area), area.read_ahead + at, static_cast<size_t>(area.record_length));
}

// Record n from the file itself, into the stored copy. The same read takes the record after it
// into the window, so that a walk knows that record exists without asking the file for its
// size (a walk in lock mode 1 then costs the record's two lock calls and this read).
bool read_from_file(WorkArea& area, int32_t n) {
  if (!have_window_block(area)) {
    const UINT length = static_cast<UINT>(area.record_length);
    return kernel::read_at(area.table_file, record_position(area, n), stored_copy(area), length) == length;
  }
  read_window(area, n, std::min<int32_t>(2, records_per_window(area)));
  if (area.read_ahead_count < 1) return false;  // the window, just read, begins at n
  copy_from_window(area, n);
  return true;
}

// A window pays for itself only when a walk goes on from the current record (a skip of a few
// records either way); a jump (a seek, a step in index order), even to a record a few hundred
// away, would read a window's worth of bytes for one record.
constexpr int64_t kNearRecords = 16;

bool near_current(const WorkArea& area, int32_t n) {
  const int64_t distance = static_cast<int64_t>(n) - area.record_number;
  return distance <= kNearRecords && -distance <= kNearRecords;
}

// Record n from the window (filled when needed) or, after a jump, from the file into the stored
// copy; false when the file does not hold it in full.
bool read_through_window(WorkArea& area, int32_t n) {
  if (!record_read_ahead(area, n)) {
    if (!near_current(area, n)) return read_from_file(area, n);
    if (!fill_window(area, n)) return false;
  }
  copy_from_window(area, n);
  return true;
}

}  // namespace

void expect_record(const WorkArea& area, int32_t n) {
  if (n <= 0) return;
  kernel::prefetch_at(area.table_file, record_position(area, n), static_cast<UINT>(area.record_length));
}

bool record_read_ahead(const WorkArea& area, int32_t n) {
  return window_valid(area) && n >= area.read_ahead_first &&
         n < int64_t{area.read_ahead_first} + area.read_ahead_count;
}

int32_t record_count(WorkArea& area) {
  const int32_t cached = cached_record_count(area);
  if (cached >= 0) return cached;
  const int32_t count = record_count_from_file(area);
  if (count >= 0 && (area.lock_state >= 0 || area.exclusive)) set_cached_record_count(area, count);
  return count;
}

int64_t record_offset(WorkArea& area, int32_t n) {
  if (n <= 0) {
    report_error(kErrFilePosition, std::to_string(n));
    return -1;
  }
  return record_position(area, n);
}

int position_file_at_record(WorkArea& area, int32_t n) {
  const int64_t position = record_offset(area, n);
  if (position < 0) return -1;
  if (!kernel::seek_to(area.table_file, position)) {
    report_error(kErrFilePosition, std::to_string(n));
    return -1;
  }
  return 0;
}

int read_stored_record(WorkArea& area, int32_t n, bool fresh) {
  area.stored_as_written = 0;
  if (record_offset(area, n) < 0) return -1;
  const bool windowed = !fresh && reuse_allowed(area);
  if (!(windowed ? read_through_window(area, n) : read_from_file(area, n))) {
    report_error(kErrFileRead, area.file_name);
    return -1;
  }
  convert_stored_copy(area);
  return 0;
}

namespace {

// Lock mode 1: the record lock before the read (waited for without index locks, locks.h).
// Index locks are not kept across the read of a record this work area did not hold.
int lock_for_read(WorkArea& area, int32_t n) {
  if (holds_lock(area, n)) return kLockGranted;
  const int locked = lock_target(area, n, engine().lock_retry_time);
  if (locked == kLockGranted && holds_index_lock(area) && release_index_locks(area) != 0) {
    return kLockFailed;
  }
  return locked;
}

}  // namespace

void forget_read_ahead(WorkArea& area) { area.read_ahead_count = 0; }

void keep_current_record(const WorkArea& area, KeptRecord& kept) {
  kept.number = area.record_number;
  // The record came from the window (or went into it when read from the file); a copy read
  // without it was read just now.
  kept.stamp = record_read_ahead(area, area.record_number) ? area.read_ahead_stamp : stamp_now();
  kept.bytes.assign(area.record, static_cast<size_t>(area.record_length));
}

bool go_to_kept_record(WorkArea& area, const KeptRecord& kept) {
  if (kept.number <= 0 || kept.bytes.size() != static_cast<size_t>(area.record_length) ||
      area.record_changed || area.unwritten_append != 0 || area.relation_count > 0 ||
      !stamp_fresh(area, kept.stamp) || (area.first_index >= 0 && holds_index_lock(area))) {
    return false;
  }
  area.bof = 0;
  area.eof = 0;
  area.stored_as_written = 0;
  std::memcpy(stored_copy(area), kept.bytes.data(), kept.bytes.size());
  std::memcpy(area.record, kept.bytes.data(), kept.bytes.size());
  area.record_number = kept.number;
  return true;
}

bool serve_from_window(WorkArea& area, int32_t n) {
  // In lock mode 1 the record is locked and read from the file; a held index lock is given up
  // by read_record; related tables follow there too.
  if (engine().lock_mode == 1 || area.relation_count > 0 || !reuse_allowed(area) ||
      (area.first_index >= 0 && holds_index_lock(area))) {
    return false;
  }
  area.stored_as_written = 0;
  copy_from_window(area, n);
  convert_stored_copy(area);
  make_stored_copy_current(area, n);
  return true;
}

int read_record(WorkArea& area, int32_t n, bool relations) {
  if (engine().lock_mode == 1) {
    const int locked = lock_for_read(area, n);
    if (locked != kLockGranted) return locked;
  } else if (holds_index_lock(area) && lock_test(area, n) == 0) {
    // Index locks are not kept across a read of a record nobody holds.
    release_index_locks(area);
  }
  // Read into the stored copy first, so that a short read leaves the buffer as it was.
  if (read_stored_record(area, n) != 0) return kMoveFailed;
  make_stored_copy_current(area, n);
  if (relations && area.relation_count > 0) follow_relations(area);
  return kMoved;
}

void blank_buffer(WorkArea& area) {
  if (area.record) std::memset(area.record, ' ', static_cast<size_t>(area.record_length));
}

int flush_changed_record(WorkArea& area) {
  // A record appended blank is written even when a failed write cleared the changed flag.
  if (!area.record_changed && area.unwritten_append == 0) return 0;
  area.record_changed = 0;
  if (area.read_only) return 0;
  if (area.record_number <= 0) {
    report_error(kErrRecordNotWritten, std::to_string(area.record_number));
    return 0;
  }
  const int written = write_record(area, area.record_number);
  // A busy record is not an error and nothing was reported: keep the changes for a retry.
  if (written == kMoveBusy) area.record_changed = 1;
  return written == 0 ? 0 : written == kMoveBusy ? kMoveBusy : kMoveFailed;
}

}  // namespace kordin::engine
