#include "engine/locks.h"

#include <algorithm>
#include <chrono>

#include "engine/busy_lock.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/record_io.h"
#include "engine/seams.h"
#include "platform/kernel/byte_locks.h"
#include "platform/kernel/tasks.h"

namespace kordin::engine {

namespace {

using kernel::LockResult;

// A busy range is asked for again, at first soon and then at most this seldom, while the
// retry time lasts.
constexpr int kFirstRetryPauseMilliseconds = 1;
constexpr int kLongestRetryPauseMilliseconds = 100;

LockResult platform_lock(HFILE file, uint64_t offset, uint64_t length) {
  return kernel::lock_region(file, offset, length);
}
LockResult platform_unlock(HFILE file, uint64_t offset, uint64_t length) {
  return kernel::unlock_region(file, offset, length);
}
LockResult platform_test(HFILE file, uint64_t offset, uint64_t length) {
  return kernel::test_region(file, offset, length);
}
constexpr ByteLockLayer kPlatformLayer{platform_lock, platform_unlock, platform_test};

const ByteLockLayer* g_layer = &kPlatformLayer;
IndexLockHooks g_index_hooks;

// A lock that stayed busy: noted for the host's message (busy_lock.h), until it is granted.
int busy(HFILE file, LockRange range) {
  note_busy_lock(file, range);
  return kLockBusy;
}

// The next index descriptor of a table's chain, -1 at its end.
int next_index(int descriptor) { return engine().index_descriptors.next(descriptor); }

// The record count stays known while nobody can append: exclusive, or until a lock is let go.
void forget_count(WorkArea& area) {
  if (!area.exclusive) set_cached_record_count(area, -1);
}

int unlock_whole_file(WorkArea& area) {
  flush_changed_record(area);
  area.stored_as_written = 0;
  area.appended_record = 0;
  const int result = unlock_for_area(area, area.table_file, kWholeFileRange);
  area.lock_state = kNoLock;
  area.locked_record = 0;
  forget_count(area);
  return result;
}

int unlock_append(WorkArea& area) {
  flush_changed_record(area);
  const int result = unlock_for_area(area, area.table_file, kAppendLockRange);
  area.appended_record = 0;
  forget_count(area);
  area.lock_state = kNoLock;
  return result;
}

// Gives up the record lock held, its changed record written already.
int let_go_of_record(WorkArea& area) {
  area.stored_as_written = 0;
  area.appended_record = 0;
  const int result = unlock_for_area(area, area.table_file, record_lock_range(area.locked_record));
  area.locked_record = 0;
  return result;
}

int unlock_record(WorkArea& area) {
  flush_changed_record(area);
  return let_go_of_record(area);
}

// A record lock is never waited for while the work area holds an index lock: the program
// holding the record may need that index lock to write it, and both would wait out the retry
// time. A busy record makes the work area give its index locks up first.
int lock_record(WorkArea& area, int32_t record, int retry_seconds) {
  if (area.exclusive) return kLockGranted;  // nobody else can hold it (locks.h)
  const LockRange range = record_lock_range(record);
  if (retry_seconds <= 0 || !holds_index_lock(area)) {
    return try_lock(area.table_file, range, retry_seconds);
  }
  const int at_once = try_lock(area.table_file, range, 0);
  if (at_once != kLockBusy) return at_once;
  if (release_index_locks(area) != 0) return kLockFailed;
  return try_lock(area.table_file, range, retry_seconds);
}

// Moves the record lock held to `record`. The new lock is asked for once while the old one is
// still held, and the old one given up only then: the file system merges the neighbours'
// locks and splits them again for less than it costs to drop one lock and make another (a walk
// in lock mode 1 does this for every record). A busy record is waited for as before, holding
// no record lock. The changed record is written first, under the old lock (a write of a record
// not locked moves the lock itself).
int move_record_lock(WorkArea& area, int32_t record, int retry_seconds) {
  flush_changed_record(area);
  if (holds_lock(area, record)) return kLockGranted;
  if (area.locked_record == 0) return lock_record(area, record, retry_seconds);
  const int at_once = lock_record(area, record, 0);
  if (at_once == kLockGranted) {
    const int released = let_go_of_record(area);
    area.locked_record = record;
    return released == 0 ? kLockGranted : kLockFailed;
  }
  if (let_go_of_record(area) != 0 || at_once == kLockFailed) return kLockFailed;
  return retry_seconds > 0 ? lock_record(area, record, retry_seconds) : kLockBusy;
}

}  // namespace

int try_lock(HFILE file, LockRange range, int retry_seconds) {
  // The retry time runs from the first refusal: a lock granted at once reads no clock.
  std::chrono::steady_clock::time_point start;
  bool refused = false;
  // Most locks are held for a moment (an update of another program): ask again soon, then
  // less and less often.
  int pause = kFirstRetryPauseMilliseconds;
  for (;;) {
    switch (g_layer->lock(file, range.offset, range.length)) {
      case LockResult::granted:
      case LockResult::not_available:
        forget_busy_lock(file, range);
        return kLockGranted;
      case LockResult::error:
        report_error(kErrFileLock);
        return kLockFailed;
      case LockResult::busy:
        break;
    }
    if (retry_seconds <= 0) return busy(file, range);
    if (!refused) {
      refused = true;
      start = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - start >= std::chrono::seconds(retry_seconds)) {
      return busy(file, range);
    }
    kernel::sleep_released(pause);
    pause = std::min(2 * pause, kLongestRetryPauseMilliseconds);
  }
}

int unlock_range(HFILE file, LockRange range) {
  if (g_layer->unlock(file, range.offset, range.length) == LockResult::error) {
    report_error(kErrFileUnlock);
    return -1;
  }
  return 0;
}

bool keep_every_program_out(WorkArea& area) {
  const LockResult result = g_layer->lock(area.table_file, kWholeFileRange.offset, kWholeFileRange.length);
  return result == LockResult::granted || result == LockResult::not_available;
}

int lock_for_area(const WorkArea& area, HFILE file, LockRange range, int retry_seconds) {
  return area.exclusive ? kLockGranted : try_lock(file, range, retry_seconds);
}

int unlock_for_area(const WorkArea& area, HFILE file, LockRange range) {
  return area.exclusive ? 0 : unlock_range(file, range);
}

bool holds_lock(const WorkArea& area, int32_t target) {
  if (area.lock_state == kFileLock) return true;
  if (target > 0) return target == area.locked_record;
  return target == kAppendRecord && area.lock_state == kAppendLock;
}

int lock_target(WorkArea& area, int32_t target, int retry_seconds) {
  if (holds_lock(area, target)) return kLockGranted;
  if (target == kWholeFile && release_locks(area, kReleaseEverything) != 0) return kLockFailed;
  if (target == kWholeFile) {
    const int result = lock_for_area(area, area.table_file, kWholeFileRange, retry_seconds);
    if (result == kLockGranted) area.lock_state = kFileLock;
    return result;
  }
  if (target == kAppendRecord) {
    const int result = lock_for_area(area, area.table_file, kAppendLockRange, retry_seconds);
    if (result == kLockGranted) area.lock_state = kAppendLock;
    return result;
  }
  const int result = area.locked_record != 0 ? move_record_lock(area, target, retry_seconds)
                                             : lock_record(area, target, retry_seconds);
  if (result == kLockGranted) area.locked_record = target;
  return result;
}

int hand_over_record_lock(WorkArea& area, int32_t record, int retry_seconds) {
  if (holds_lock(area, record)) return kLockGranted;
  flush_changed_record(area);
  const int result = lock_record(area, record, retry_seconds);
  if (result != kLockGranted) return result;
  const int32_t previous = area.locked_record;
  area.locked_record = record;
  area.stored_as_written = 0;
  area.appended_record = 0;
  if (previous == 0) return kLockGranted;
  return unlock_for_area(area, area.table_file, record_lock_range(previous)) == 0 ? kLockGranted
                                                                                  : kLockFailed;
}

int release_locks(WorkArea& area, int32_t target) {
  if (!may_hold_locks(area)) return 0;
  int result = 0;
  if (target == kReleaseEverything && area.lock_state == kFileLock) {
    result = unlock_whole_file(area);
  } else {
    if (area.lock_state == kAppendLock && target <= 0) result = unlock_append(area);
    if (area.locked_record != 0 && (target == kReleaseEverything || target > 0)) {
      result = unlock_record(area);
    }
  }
  if (target == kReleaseEverything && release_index_locks(area) != 0) result = -1;
  return result;
}

int lock_test(WorkArea& area, int32_t target) {
  if (holds_lock(area, target)) return 1;
  // Our own locks inside the whole-file range count as locked, as they would for DOS, where a
  // handle cannot lock over its own locks. Other programs' locks are asked for without taking
  // a lock, which would merge with and then drop our own.
  if (target < 0 && (area.lock_state == kAppendLock || area.locked_record != 0)) return 1;
  if (area.exclusive) return 0;
  const LockRange range = target < 0    ? kWholeFileRange
                          : target == 0 ? kAppendLockRange
                                        : record_lock_range(target);
  return g_layer->test(area.table_file, range.offset, range.length) == LockResult::busy ? 1 : 0;
}

int lock_table_for_maintenance(WorkArea& area, int retry_seconds, bool discard_pages) {
  if (area.lock_state != kFileLock && release_locks(area, kReleaseEverything) != 0) {
    return kLockFailed;
  }
  const int locked = lock_target(area, kWholeFile, retry_seconds);
  if (locked != kLockGranted) return locked;
  for (int i = area.first_index; i >= 0; i = next_index(i)) {
    const int result = lock_index(i, retry_seconds);
    if (result != kLockGranted) return result;
    if (discard_pages && g_index_hooks.discard_pages) g_index_hooks.discard_pages(i);
  }
  return kLockGranted;
}

void lock_append_for_header(WorkArea& area) {
  lock_target(area, kAppendRecord, engine().lock_retry_time);
}

void set_index_lock_hooks(const IndexLockHooks& hooks) { g_index_hooks = hooks; }

int lock_index(int descriptor, int retry_seconds) {
  if (!g_index_hooks.lock_index) return kLockGranted;
  return g_index_hooks.lock_index(descriptor, retry_seconds);
}

int check_index(int descriptor, int retry_seconds, bool walking) {
  if (!g_index_hooks.check_index) return lock_index(descriptor, retry_seconds);
  return g_index_hooks.check_index(descriptor, retry_seconds, walking);
}

bool holds_index_lock(const WorkArea& area) {
  if (!g_index_hooks.index_locked) return area.first_index >= 0;
  for (int i = area.first_index; i >= 0; i = next_index(i)) {
    if (g_index_hooks.index_locked(i)) return true;
  }
  return false;
}

int release_index(int descriptor) {
  if (descriptor >= 0) {
    return g_index_hooks.release_index ? g_index_hooks.release_index(descriptor) : 0;
  }
  WorkArea* area = current_work_area();
  return area ? release_index_locks(*area) : 0;
}

int release_index_locks(WorkArea& area) {
  int result = 0;
  if (!g_index_hooks.release_index) return result;
  for (int i = area.first_index; i >= 0; i = next_index(i)) {
    if (g_index_hooks.release_index(i) != 0) result = -1;
  }
  return result;
}

void set_byte_lock_layer(const ByteLockLayer* layer) { g_layer = layer ? layer : &kPlatformLayer; }

}  // namespace kordin::engine
