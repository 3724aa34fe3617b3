// Locks between programs: byte ranges far beyond the end of any real file, so that a lock never
// keeps anybody from reading data; they are a convention among the programs that follow it.
//
//   record n (n >= 1)   DBF  offset B + n   length 1
//   append lock         DBF  offset B       length 1
//   whole file          DBF  offset B       length B      (covers the append and record locks)
//   index lock          NTX  offset B       length 1
//   with B = 1,000,000,000.
//
// Results: 0 granted, -1 failed (error reported), -2 busy (held by another program; not an
// error).
#pragma once

#include <cstdint>

#include "engine/work_area.h"
#include "kordin_types.h"

namespace kordin::engine {

constexpr uint64_t kLockBase = 1000000000;
constexpr uint64_t kWholeFileLength = 1000000000;

constexpr int kLockGranted = 0;
constexpr int kLockFailed = -1;
constexpr int kLockBusy = -2;

// Lock targets: -1 the whole file, 0 the append lock, n > 0 record n.
constexpr int32_t kWholeFile = -1;
constexpr int32_t kAppendRecord = 0;
// Release targets: -1 everything, 0 the append lock, n > 0 the record lock.
constexpr int32_t kReleaseEverything = -1;

// Tries to lock the range, repeating for up to `retry_seconds`. 0, -1 after 610, or -2.
int try_lock(HFILE file, uint64_t offset, uint64_t length, int retry_seconds);
// Releases the range: 0, or -1 after 670.
int unlock_range(HFILE file, uint64_t offset, uint64_t length);

// Locks `target` for the work area with the retry time.
int lock_target(WorkArea& area, int32_t target, int retry_seconds);
// Releases `target` of the work area (writing a changed record first).
int release_locks(WorkArea& area, int32_t target);
// 1 when `target` is locked by this work area or by another program, 0 when free.
int lock_test(WorkArea& area, int32_t target);

// The append lock taken to write the header at close: the write goes ahead even when busy.
void lock_append_for_header(WorkArea& area);

// The index locks of a work area, released with everything (set by the index layer).
using IndexLockReleaser = int (*)(WorkArea& area);
void set_index_lock_releaser(IndexLockReleaser releaser);

}  // namespace kordin::engine
