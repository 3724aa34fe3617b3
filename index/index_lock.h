// The index lock: one byte at 1,000,000,000 of the NTX file (engine/locks.h), and the update
// counter in the header that tells a program, when it locks, whether another one changed the
// file since it last looked.
//
// Reading needs no lock on a local disk: a program that changes the index holds the lock while
// it writes its pages and moves the counter with the header written last, so while the counter
// has not moved, every page this program holds is the file's (or, during another program's
// update, what the file held before it). A read checks the counter first (check_index) and
// takes the lock only when a page must come from the file (lock_for_page_read). Network file
// systems show another computer's writes only after a lock, so there every read locks.
#pragma once

#include "engine/work_area.h"
#include "index/descriptor.h"

namespace kordin::index {

// Returned when a read that went on without the lock needs a page from the file and cannot
// simply go on: another program holds the lock, or changed the index (everything held of it
// was dropped then). The read takes the lock with lock_to_read_again, waiting as any lock
// waits, and starts over. Waits happen there, where the read holds nothing of the pool.
constexpr int kReadAgain = -3;

// What a read asks of the check before it: a seek or a move to either end sees every change
// another program completed; a step of a walk in progress may go on with what the index showed
// a moment ago (engine/read_stamp.h), as natural-order walks do.
enum class Reading { exact, walk };

// Locks the index unless it is locked already or its table is read-only. Re-reads the
// header; when its version moved, the cached pages and the path are written back and dropped
// and the file length is forgotten. Returns 0, -2 when another program holds the lock, or -1
// after 610 or 640.
int lock_index(int descriptor, int retry_seconds = 0);

// The same for a rebuild, which alone may lock a damaged index (index_damage.h); lock_index
// refuses one with 908.
int lock_index_to_rebuild(int descriptor, int retry_seconds);

// Makes sure what this program holds of the index is current before a read: under the lock,
// and for a read-only table (which never locks), there is nothing to do; on a local disk an
// unmoved update counter is enough; otherwise the index is locked, waiting up to
// `retry_seconds` as any lock waits. 0, -2 (busy all that time) or -1 as lock_index.
int check_index(int descriptor, Reading reading, int retry_seconds);

// How long a read waits for the index lock: the lock retry time.
int read_retry_time();

// A read that found the index lock busy for the whole retry time and has no retry question to
// ask reports it: 610 with the index's file name. Returns -1.
int report_index_busy(int descriptor);

// A read that went on without the lock needs a page from the file: locks the index without
// waiting. 0 when nothing had changed (or the lock was held already), kReadAgain when the
// lock is busy or the counter had moved, -1 after an error.
int lock_for_page_read(int descriptor);

// Locks the index for a read to start over, waiting up to the lock retry time: 0, -2 or -1.
int lock_to_read_again(int descriptor);

// True when a read must lock before it takes a page from the file.
bool reads_without_lock(const IndexDescriptor& descriptor);

// For an index of a table opened exclusively: takes the index lock once and keeps it while the
// file is open (it ends with the handle), so that no program that reads or writes under the
// lock gets in; from then on the index is never locked, checked or re-read again, and its
// pages stay good. Nothing happens (and the index shares as usual) when the lock is busy.
void keep_index_alone(int descriptor);

// Writes the changed pages, and the header when its version moved, then unlocks: 0 or -1.
int release_index(int descriptor);

// Releases every index of the work area (the lock layer's releaser): 0 or -1.
int release_area_indexes(engine::WorkArea& area);

}  // namespace kordin::index
