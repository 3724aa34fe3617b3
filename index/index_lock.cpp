#include "index/index_lock.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/locks.h"
#include "engine/record_io.h"
#include "index/index_damage.h"
#include "index/page_cache.h"
#include "index/page_io.h"
#include "platform/kernel/files.h"

namespace kordin::index {

namespace {

// Locks, re-reads the header and drops what another program's change made stale; `moved`
// tells whether it did. A damaged index (index_damage.h) is refused unless it is locked for
// its rebuild.
int lock_and_reload(IndexDescriptor& entry, int retry_seconds, bool* moved, bool to_rebuild = false) {
  *moved = false;
  if (!to_rebuild && refuse_damaged(entry) != 0) return -1;
  if (entry.alone) {
    entry.lock_held = 1;
    return 0;
  }
  const int locked = engine::try_lock(entry.file, engine::kIndexLockRange, retry_seconds);
  if (locked != engine::kLockGranted) return locked;
  if (reread_header(entry) != 0 || (!to_rebuild && refuse_damaged(entry) != 0)) {
    engine::unlock_range(entry.file, engine::kIndexLockRange);
    return -1;
  }
  entry.lock_held = 1;
  entry.checked = engine::stamp_now();
  const uint16_t version = header_version(entry.header);
  if (version != entry.known_version) {
    // Another program changed the file: nothing we hold of it can be trusted, nor the records
    // read ahead before the change, which may be older than the keys that now find them.
    *moved = true;
    if (engine::WorkArea* area = descriptor_area(entry)) engine::forget_read_ahead(*area);
    entry.known_version = version;
    entry.file_length = 0;
    if (drop_pages(entry, false) != 0) return -1;
  }
  return 0;
}

bool on_local_disk(IndexDescriptor& entry) {
  if (entry.unlocked_reads == 0) entry.unlocked_reads = kernel::file_is_local(entry.file) ? 1 : 2;
  return entry.unlocked_reads == 1;
}

// The header as the file holds it now, without the lock, is the one we hold. Read from the
// view of the file's start where it can be: what a read of the file returns, without the call.
bool header_unchanged(IndexDescriptor& entry) {
  uint8_t head[kFreeListOffset + 4];
  if (!kernel::read_view_at(entry.file, 0, head, sizeof head) &&
      kernel::read_at(entry.file, 0, head, sizeof head) != sizeof head) {
    return false;
  }
  return std::memcmp(head, entry.header, sizeof head) == 0;
}

bool walk_may_go_on(const IndexDescriptor& entry) {
  const engine::WorkArea* area = descriptor_area(entry);
  return area != nullptr && engine::reuse_allowed(*area) && engine::stamp_fresh(entry.checked);
}

}  // namespace

int lock_index(int descriptor, int retry_seconds) {
  IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr) return -1;
  if (refuse_damaged(*entry) != 0) return -1;
  if (entry->lock_held || descriptor_read_only(*entry)) return 0;
  bool moved;
  return lock_and_reload(*entry, retry_seconds, &moved);
}

int lock_index_to_rebuild(int descriptor, int retry_seconds) {
  IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr) return -1;
  if (entry->lock_held || descriptor_read_only(*entry)) return 0;
  bool moved;
  return lock_and_reload(*entry, retry_seconds, &moved, true);
}

bool reads_without_lock(const IndexDescriptor& descriptor) {
  return !descriptor.lock_held && !descriptor_read_only(descriptor);
}

int check_index(int descriptor, Reading reading, int retry_seconds) {
  IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr) return -1;
  if (refuse_damaged(*entry) != 0) return -1;
  if (entry->alone || !reads_without_lock(*entry)) return 0;
  if (!on_local_disk(*entry)) return lock_index(descriptor, retry_seconds);
  if (reading == Reading::walk && walk_may_go_on(*entry)) return 0;
  // Anything but the header we hold, even with the counter unmoved, is settled under the lock.
  if (!header_unchanged(*entry)) return lock_index(descriptor, retry_seconds);
  entry->checked = engine::stamp_now();
  return 0;
}

int lock_for_page_read(int descriptor) {
  IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr) return -1;
  if (entry->alone || !reads_without_lock(*entry)) return 0;
  bool moved;
  const int locked = lock_and_reload(*entry, 0, &moved);
  if (locked == engine::kLockBusy) return kReadAgain;
  if (locked != 0) return -1;
  return moved ? kReadAgain : 0;
}

int lock_to_read_again(int descriptor) { return lock_index(descriptor, read_retry_time()); }

int read_retry_time() { return engine::engine().lock_retry_time; }

int report_index_busy(int descriptor) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  engine::report_error(engine::kErrFileLock, entry != nullptr ? entry->file_name : "");
  return -1;
}

int release_index(int descriptor) {
  IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr) return -1;
  // Pages change only under the lock: without it only those a release failed to write remain.
  // (A read-only table never locks nor writes.)
  if (!entry->lock_held && !entry->unwritten_pages) return 0;
  if (descriptor_read_only(*entry)) return 0;
  // Every change moves the version first (key_insert.h), so a lock that moved nothing (a read
  // that needed a page from the file) has nothing for the writer either.
  const uint16_t version = header_version(entry->header);
  const bool changed = entry->lock_held && version != entry->known_version;
  int result = 0;
  if (changed || entry->unwritten_pages) {
    // Where the mark a new shape needs cannot be written, neither are the pages: the file
    // keeps the old tree whole.
    const bool marked = !entry->reshaped || entry->damaged || mark_before_reshape(*entry);
    result = marked ? write_dirty_pages(*entry) : -1;
    entry->unwritten_pages = result != 0 ? 1 : 0;
  }
  // A header written over pages that did not all reach the file would point into a tree
  // that is not there: the index is marked for rebuild instead.
  if (result != 0 && !entry->damaged) mark_for_rebuild(*entry);
  if (!entry->lock_held) return result;
  if (changed) {
    // The pages are written: a header that does not follow them leaves them unreachable, or
    // the old root pointing into a changed tree.
    // A damaged index keeps the mark in its file: its header copy does not carry it.
    if (result == 0 && !entry->damaged && write_header_copy(*entry) != 0) {
      result = -1;
      mark_for_rebuild(*entry);
    }
    entry->known_version = version;
  }
  if (!entry->alone && engine::unlock_range(entry->file, engine::kIndexLockRange) != 0) result = -1;
  entry->lock_held = 0;
  return result;
}

void keep_index_alone(int descriptor) {
  IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr || entry->lock_held || descriptor_read_only(*entry)) return;
  bool moved;
  if (lock_and_reload(*entry, 0, &moved) != 0) return;
  entry->alone = 1;
  entry->lock_held = 0;
}

int release_area_indexes(engine::WorkArea& area) {
  int result = 0;
  int steps = engine::engine().index_descriptors.count();
  for (int index = area.first_index; index >= 0 && steps-- > 0;) {
    const IndexDescriptor* entry = descriptor_at(index);
    if (entry == nullptr) break;
    const int next = entry->next;
    if (release_index(index) != 0) result = -1;
    index = next;
  }
  return result;
}

}  // namespace kordin::index
