#include "engine/record_write.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/dbf_header.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/locks.h"
#include "engine/record_io.h"
#include "engine/seams.h"
#include "engine/task_settings.h"
#include "platform/kernel/charset.h"
#include "platform/kernel/files.h"

namespace kordin::engine {

namespace {

KeyMaintenance g_keys;

// Writes the buffer at record n, converted to OEM on a copy when the file holds OEM text, and
// the end-of-file mark after it when asked: 0, or -1 after 625 or 680.
int write_buffer(WorkArea& area, int32_t n, bool end_mark) {
  const int64_t offset = record_offset(area, n);
  if (offset < 0) return -1;
  thread_local std::vector<char> bytes;  // kept from write to write: no allocation a record
  bytes.assign(area.record, area.record + area.record_length);
  if (quiet_task_settings().ansi == 0) {
    AnsiToOemBuff(bytes.data(), bytes.data(), static_cast<UINT>(bytes.size()));
  }
  if (end_mark) bytes.push_back(static_cast<char>(kEndOfFileMark));
  const UINT size = static_cast<UINT>(bytes.size());
  if (kernel::write_at(area.table_file, offset, bytes.data(), size) != size) {
    report_error(kErrFileWrite, area.file_name);
    return -1;
  }
  return 0;
}

// After a failed append (a full disk): the file ends again after record n - 1, with its mark,
// and the record is no longer counted.
void restore_end(WorkArea& area, int32_t n) {
  set_cached_record_count(area, n - 1);
  area.eof = 1;
  area.unwritten_append = 0;
  if (position_file_at_record(area, n) != 0) return;
  const char mark = static_cast<char>(kEndOfFileMark);
  _lwrite(area.table_file, &mark, 0);  // writing nothing cuts the file here
  _lwrite(area.table_file, &mark, 1);
}

// The stored copy becomes the record as just written, under the record's lock.
void keep_as_written(WorkArea& area, int32_t n) {
  std::memcpy(area.record_buffers, area.record, static_cast<size_t>(area.record_length));
  area.stored_as_written = n;
}

// Whether nobody can have appended since this work area last counted the records. Programs of
// our convention append under the append lock; another engine's appends under its whole-file
// lock, which begins after our append byte but covers every record lock. So the cached count
// holds under our whole-file lock, or under the append lock while the record this work area
// appended last has stayed locked; otherwise it is counted from the file.
bool count_is_ours(const WorkArea& area) {
  if (area.lock_state == kFileLock || area.exclusive) return true;
  return area.lock_state == kAppendLock && area.appended_record != 0 &&
         area.appended_record == area.locked_record &&
         area.appended_record == cached_record_count(area);
}

void undo_keys(WorkArea& area, int32_t n, void (*undo)(WorkArea&, int32_t)) {
  if (area.first_index >= 0 && undo) undo(area, n);
}

bool buffer_unchanged(const WorkArea& area) {
  const size_t length = static_cast<size_t>(area.record_length);
  return std::memcmp(area.record_buffers, area.record, length) == 0;
}

}  // namespace

int write_record(WorkArea& area, int32_t n) {
  if (n <= 0) return append_record(area);
  area.record_changed = 0;
  if (area.read_only) return 0;
  // The first write of a record appended blank: the file does not hold it yet, its stored copy
  // is the blank the index was keyed with, and it goes on disk whatever the buffer holds.
  const bool first_write = area.unwritten_append == n;
  // Another program's lock on the record keeps the write out: we lock it ourselves unless this
  // work area already holds it.
  if (!holds_lock(area, n)) {
    if (release_index_locks(area) != 0) return -1;
    const int locked = lock_target(area, n, engine().lock_retry_time);
    if (locked != kLockGranted) return locked;
  }
  if (area.first_index >= 0) {
    // What this work area wrote under the lock it still holds is what the file holds.
    const bool stored_known = first_write || (area.stored_as_written == n && holds_lock(area, n));
    if (!stored_known && read_stored_record(area, n, true) != 0) return -1;
    if (!first_write && buffer_unchanged(area)) return 0;
    if (g_keys.keys_on_write) {
      const int keys = g_keys.keys_on_write(area, n);
      if (keys != 0) return keys;
    }
  }
  area.record_number = n;
  if (write_buffer(area, n, first_write) != 0) {
    // The indexes go back to what the file holds: the record's old keys, or none for a record
    // appended blank that never reached the file.
    undo_keys(area, n, first_write ? g_keys.undo_keys_on_append : g_keys.undo_keys_on_write);
    if (first_write) restore_end(area, n);
    return -1;
  }
  area.unwritten_append = 0;
  keep_as_written(area, n);
  return 0;
}

namespace {

int append(WorkArea& area, bool write_now) {
  if (area.read_only) return 0;
  if (area.unwritten_append != 0 && flush_changed_record(area) != 0) return -1;
  area.bof = 0;
  area.eof = 0;
  area.record_changed = 0;
  const int retry = engine().lock_retry_time;
  // The whole-file lock covers the append lock.
  const bool take_append = area.lock_state == kNoLock;
  if (take_append) {
    if (release_locks(area, kReleaseEverything) != 0) return -1;
    const int locked = lock_target(area, kAppendRecord, retry);
    if (locked != kLockGranted) return locked;
  }
  const int32_t count = count_is_ours(area) ? record_count(area) : record_count_from_file(area);
  if (count < 0 || count == kLargestRecordNumber) {
    // A full table: no record number is left for the new record.
    if (count >= 0) report_error(kErrRecordNotWritten, std::to_string(int64_t{count} + 1));
    if (take_append) release_locks(area, kAppendRecord);
    return -1;
  }
  const int32_t n = count + 1;
  const int locked = hand_over_record_lock(area, n, retry);
  if (locked != kLockGranted) {
    if (take_append) release_locks(area, kAppendRecord);
    return locked;
  }
  area.record_number = n;
  if (area.first_index >= 0 && g_keys.keys_on_append) {
    const int keys = g_keys.keys_on_append(area, n);
    if (keys != 0) return keys;
  }
  set_cached_record_count(area, n);
  if (!write_now) {
    area.unwritten_append = n;
    area.record_changed = 1;
  } else if (write_buffer(area, n, true) != 0) {
    undo_keys(area, n, g_keys.undo_keys_on_append);
    restore_end(area, n);
    return -1;
  }
  keep_as_written(area, n);
  area.appended_record = n;
  return 0;
}

}  // namespace

int append_record(WorkArea& area) { return append(area, true); }

int append_blank_record(WorkArea& area) { return append(area, !area.exclusive); }

void set_key_maintenance(const KeyMaintenance& hooks) { g_keys = hooks; }

}  // namespace kordin::engine
