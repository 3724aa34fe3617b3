// Locks between programs: byte ranges far beyond the end of any real file, so that a lock never
// keeps anybody from reading data; they are a convention among the programs that follow it.
//
//   record n (n >= 1)   DBF  offset B + n   length 1
//   append lock         DBF  offset B       length 1
//   whole file          DBF  offset B       length B      (covers the append and record locks)
//   index lock          NTX  offset B       length 1
//   with B = 1,000,000,000.
//
// Other xBase programs on Linux lock records at the same bytes; one widely used engine takes
// its whole file from B + 1 (length B), which still covers every record lock, and reads index
// pages under a shared lock of the index byte, which our exclusive index lock keeps out.
//
// Results: 0 granted, -1 failed (error reported), -2 busy (held by another program; not an
// error).
#pragma once

#include <cstdint>

#include "engine/work_area.h"
#include "kordin_types.h"
#include "platform/kernel/byte_locks.h"

namespace kordin::engine {

constexpr uint64_t kLockBase = 1000000000;
constexpr uint64_t kWholeFileLength = 1000000000;

// The lock scheme as data: where each lock lies.
struct LockRange {
  uint64_t offset;
  uint64_t length;
};
constexpr LockRange kAppendLockRange{kLockBase, 1};
constexpr LockRange kWholeFileRange{kLockBase, kWholeFileLength};
constexpr LockRange kIndexLockRange{kLockBase, 1};
// Every memo write locks the whole memo file, so that two programs never take the same free
// blocks; a pack holds it while it puts the new memo file in place.
constexpr LockRange kMemoFileLock{0, 0x7FFFFFFF};
constexpr LockRange record_lock_range(int32_t record) {
  return {kLockBase + static_cast<uint64_t>(record), 1};
}

constexpr int kLockGranted = 0;
constexpr int kLockFailed = -1;
constexpr int kLockBusy = -2;

// Lock targets: -1 the whole file, 0 the append lock, n > 0 record n.
constexpr int32_t kWholeFile = -1;
constexpr int32_t kAppendRecord = 0;
// Release targets: -1 everything, 0 the append lock, n > 0 the record lock.
constexpr int32_t kReleaseEverything = -1;

// Tries to lock the range, repeating for up to `retry_seconds` (0: one try). 0, -1 after 610,
// or -2. A file system without locking counts as granted.
int try_lock(HFILE file, LockRange range, int retry_seconds);
// Releases the range: 0 (also when it was not locked or locking is not available), or -1
// after 670.
int unlock_range(HFILE file, LockRange range);

// For a table just opened exclusively: also keeps out the programs that lock by the byte-range
// convention but do not see share modes, by taking the whole-file lock once, for as long as the
// file stays open (it ends with the handle). True when granted; the work area may then skip
// every other lock. False (nothing reported) when another program holds a lock of the table:
// the work area then locks as a shared one does.
bool keep_every_program_out(WorkArea& area);

// try_lock and unlock_range for a range of one of the work area's files (its table, memo or
// index files): an exclusively opened table has no other program to keep out, so nothing is
// asked of the file system and the lock is granted.
int lock_for_area(const WorkArea& area, HFILE file, LockRange range, int retry_seconds);
int unlock_for_area(const WorkArea& area, HFILE file, LockRange range);

// Locks `target` for the work area with the retry time; a new record lock replaces the old.
// A record lock is never waited for while the work area holds an index lock: a busy record
// makes it give its index locks up first (a read that found the record through the index
// then checks what it found, navigation.h).
int lock_target(WorkArea& area, int32_t target, int retry_seconds);
// Locks record `record` and only then gives up the record lock held, so that the work area
// holds a record lock throughout (an append keeps other engines' whole-file locks out so).
int hand_over_record_lock(WorkArea& area, int32_t record, int retry_seconds);
// Releases `target` of the work area (writing a changed record first). 0, or -1.
int release_locks(WorkArea& area, int32_t target);
// False when the work area holds no lock of its table and has no index that could hold one:
// most moves in lock mode 2 leave nothing to release.
inline bool may_hold_locks(const WorkArea& area) {
  return area.lock_state != kNoLock || area.locked_record != 0 || area.first_index >= 0;
}
// 1 when `target` is locked by this work area or by another program, 0 when free.
int lock_test(WorkArea& area, int32_t target);
// True when this work area itself holds `target` (the whole-file lock holds everything).
bool holds_lock(const WorkArea& area, int32_t target);

// The whole file and every index of the table, for maintenance (zap, delete range, pack ...).
// With `discard_pages` each index's cached pages are dropped too.
int lock_table_for_maintenance(WorkArea& area, int retry_seconds, bool discard_pages);

// The append lock taken to write the header at close: the write goes ahead even when busy.
void lock_append_for_header(WorkArea& area);

// Locks one index descriptor: 0, -1 or -2.
int lock_index(int descriptor, int retry_seconds);
// Makes one index descriptor current before a read (index_lock.h): 0, -1 or -2.
int check_index(int descriptor, int retry_seconds, bool walking);
// True when the work area holds the lock of one of its indexes.
bool holds_index_lock(const WorkArea& area);
// Releases one index descriptor, or with -1 every index of the current work area: 0 or -1.
int release_index(int descriptor);
// Releases every index lock of the work area: 0 or -1.
int release_index_locks(WorkArea& area);

// The byte-range service under the locks. The platform's, unless a test puts a fake in (a file
// system without locking, a failing lock call); null restores the platform's.
struct ByteLockLayer {
  kernel::LockResult (*lock)(HFILE file, uint64_t offset, uint64_t length);
  kernel::LockResult (*unlock)(HFILE file, uint64_t offset, uint64_t length);
  kernel::LockResult (*test)(HFILE file, uint64_t offset, uint64_t length);
};
void set_byte_lock_layer(const ByteLockLayer* layer);

}  // namespace kordin::engine
