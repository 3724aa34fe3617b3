#include "engine/locks.h"

#include <chrono>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/record_io.h"
#include "platform/kernel/byte_locks.h"
#include "platform/kernel/tasks.h"

namespace kordin::engine {

namespace {

using platform::LockResult;

constexpr int kRetryPauseMilliseconds = 100;

IndexLockReleaser g_index_releaser = nullptr;

uint64_t record_offset(int32_t record) { return kLockBase + static_cast<uint64_t>(record); }

}  // namespace

int try_lock(HFILE file, uint64_t offset, uint64_t length, int retry_seconds) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    switch (platform::lock_region(file, offset, length)) {
      case LockResult::granted:
      case LockResult::not_available:
        return kLockGranted;
      case LockResult::error:
        report_error(kErrFileLock);
        return kLockFailed;
      case LockResult::busy:
        break;
    }
    if (retry_seconds <= 0) return kLockBusy;
    if (std::chrono::steady_clock::now() - start >= std::chrono::seconds(retry_seconds)) {
      return kLockBusy;
    }
    platform::sleep_released(kRetryPauseMilliseconds);
  }
}

int unlock_range(HFILE file, uint64_t offset, uint64_t length) {
  switch (platform::unlock_region(file, offset, length)) {
    case LockResult::error:
      report_error(kErrFileUnlock);
      return -1;
    default:
      return 0;
  }
}

int lock_target(WorkArea& area, int32_t target, int retry_seconds) {
  if (area.lock_state == kFileLock) return kLockGranted;
  if (target > 0 && target == area.locked_record) return kLockGranted;
  if (target == kAppendRecord && area.lock_state == kAppendLock) return kLockGranted;
  if (target == kWholeFile && release_locks(area, kReleaseEverything) != 0) return kLockFailed;
  if (target > 0 && area.locked_record != 0 && release_locks(area, area.locked_record) != 0) {
    return kLockFailed;
  }
  if (target == kWholeFile) {
    const int result = try_lock(area.table_file, kLockBase, kWholeFileLength, retry_seconds);
    if (result == kLockGranted) area.lock_state = kFileLock;
    return result;
  }
  if (target == kAppendRecord) {
    const int result = try_lock(area.table_file, kLockBase, 1, retry_seconds);
    if (result == kLockGranted) area.lock_state = kAppendLock;
    return result;
  }
  const int result = try_lock(area.table_file, record_offset(target), 1, retry_seconds);
  if (result == kLockGranted) area.locked_record = target;
  return result;
}

int release_locks(WorkArea& area, int32_t target) {
  int result = 0;
  if (target == kReleaseEverything && area.lock_state == kFileLock) {
    flush_changed_record(area);
    result = unlock_range(area.table_file, kLockBase, kWholeFileLength);
    area.lock_state = kNoLock;
    area.locked_record = 0;
    set_cached_record_count(area, -1);
  } else {
    if (area.lock_state == kAppendLock && target <= 0) {
      flush_changed_record(area);
      result = unlock_range(area.table_file, kLockBase, 1);
      set_cached_record_count(area, -1);
      area.lock_state = kNoLock;
    }
    if (area.locked_record != 0 && (target == kReleaseEverything || target > 0)) {
      flush_changed_record(area);
      result = unlock_range(area.table_file, record_offset(area.locked_record), 1);
      area.locked_record = 0;
    }
  }
  if (target == kReleaseEverything && g_index_releaser && g_index_releaser(area) != 0) {
    result = -1;
  }
  return result;
}

int lock_test(WorkArea& area, int32_t target) {
  if (area.lock_state == kFileLock) return 1;
  if (target > 0 && target == area.locked_record) return 1;
  if (target == kAppendRecord && area.lock_state == kAppendLock) return 1;
  // Our own locks inside the whole-file range count as locked, as they would for DOS, where a
  // handle cannot lock over its own locks. Other programs' locks are asked for without taking
  // a lock, which would merge with and then drop our own.
  if (target < 0 && (area.lock_state == kAppendLock || area.locked_record != 0)) return 1;
  const uint64_t offset = target > 0 ? record_offset(target) : kLockBase;
  const uint64_t length = target < 0 ? kWholeFileLength : 1;
  return platform::test_region(area.table_file, offset, length) == LockResult::busy ? 1 : 0;
}

void lock_append_for_header(WorkArea& area) {
  lock_target(area, kAppendRecord, engine().lock_retry_time);
}

void set_index_lock_releaser(IndexLockReleaser releaser) { g_index_releaser = releaser; }

}  // namespace kordin::engine
