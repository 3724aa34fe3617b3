#include "index/index_lock.h"

#include "engine/locks.h"
#include "index/page_cache.h"
#include "index/page_io.h"

namespace kordin::index {

int lock_index(int descriptor, int retry_seconds) {
  IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr) return -1;
  if (entry->lock_held || descriptor_read_only(*entry)) return 0;
  const int locked = engine::try_lock(entry->file, engine::kIndexLockRange, retry_seconds);
  if (locked != engine::kLockGranted) return locked;
  if (reread_header(*entry) != 0) {
    engine::unlock_range(entry->file, engine::kIndexLockRange);
    return -1;
  }
  entry->lock_held = 1;
  const uint16_t version = header_version(entry->header);
  if (version != entry->known_version) {
    // Another program changed the file: nothing we hold of it can be trusted.
    entry->known_version = version;
    entry->file_length = 0;
    if (drop_pages(*entry, false) != 0) return -1;
  }
  return 0;
}

int release_index(int descriptor) {
  IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr) return -1;
  if (descriptor_read_only(*entry)) return 0;
  int result = write_dirty_pages(*entry);
  if (!entry->lock_held) return result;
  const uint16_t version = header_version(entry->header);
  if (version != entry->known_version) {
    if (write_header_copy(*entry) != 0) result = -1;
    entry->known_version = version;
  }
  if (engine::unlock_range(entry->file, engine::kIndexLockRange) != 0) result = -1;
  entry->lock_held = 0;
  return result;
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
