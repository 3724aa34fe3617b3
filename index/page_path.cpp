#include "index/page_path.h"

#include <algorithm>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "index/index_damage.h"
#include "index/index_lock.h"
#include "index/ntx_page.h"
#include "index/page_io.h"

namespace kordin::index {

namespace {

// The address is already on the path (a page pointing back up), or the path is too deep.
bool forms_cycle(const IndexDescriptor& descriptor, uint32_t address) {
  int depth = 0;
  for (int buffer = descriptor.current_page; buffer >= 0; buffer = parent_buffer(buffer)) {
    if (buffer_at(buffer)->address == address || ++depth >= kDeepestPath) return true;
  }
  return false;
}

uint32_t next_address(const IndexDescriptor& descriptor) {
  const PageBuffer* current = current_buffer(descriptor);
  if (current == nullptr) return header_root(descriptor.header);
  return item_child(current->page, current->position);
}

// The page from the cache (its buffer `cached` when looked up already), from the kept copies,
// or from the file, which a read without the lock may only take under it. Returns the buffer,
// -1 after an error, or kReadAgain.
int fetch_page(int descriptor, uint32_t address, int cached) {
  IndexDescriptor& entry = *descriptor_at(descriptor);  // a descent opens no index: it stays
  if (refuse_damaged(entry) != 0) return -1;
  if (cached == kNotLookedUp) cached = cached_buffer(entry, address);
  if (cached >= 0) {
    take_from_cache(entry, cached);
    return cached;
  }
  const int buffer = take_buffer(descriptor);
  if (buffer < 0) return -1;
  if (read_kept_page(entry, address, *buffer_at(buffer))) return buffer;
  if (reads_without_lock(entry)) {
    const int locked = lock_for_page_read(descriptor);
    if (locked != 0) {
      give_back_buffer(buffer);
      return locked;
    }
  }
  if (read_page(entry, address, *buffer_at(buffer)) != 0) {
    give_back_buffer(buffer);
    return -1;
  }
  return buffer;
}

}  // namespace

PageBuffer* current_buffer(const IndexDescriptor& descriptor) {
  return descriptor.current_page >= 0 ? buffer_at(descriptor.current_page) : nullptr;
}

int parent_buffer(int buffer) {
  const PageBuffer* entry = buffer_at(buffer);
  return entry != nullptr ? entry->next : -1;
}

void pop_page(IndexDescriptor& descriptor) {
  const int buffer = descriptor.current_page;
  if (buffer < 0) return;
  descriptor.current_page = static_cast<int16_t>(parent_buffer(buffer));
  cache_buffer(descriptor, buffer);
}

void release_path(IndexDescriptor& descriptor) {
  while (descriptor.current_page >= 0) pop_page(descriptor);
}

int path_buffers(const IndexDescriptor& descriptor, int* buffers) {
  int depth = 0;
  for (int buffer = descriptor.current_page; buffer >= 0 && depth < kDeepestPath;
       buffer = parent_buffer(buffer)) {
    buffers[depth++] = buffer;
  }
  std::reverse(buffers, buffers + depth);
  return depth;
}

int load_page(int descriptor, Side side, int cached) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  const PageBuffer* current = current_buffer(entry);
  if (current != nullptr && page_is_leaf(current->page)) return 1;
  const uint32_t address = next_address(entry);
  // A branch item without a child, or a page already on the path, is a damaged tree.
  if (address == 0 || forms_cycle(entry, address)) {
    engine::report_error(engine::kErrIndexCorrupted, entry.file_name);
    return -1;
  }
  const int buffer = fetch_page(descriptor, address, cached);
  if (buffer < 0) return buffer;
  if (entry.current_page >= 0) link_buffer_before(entry.current_page, buffer);
  entry.current_page = static_cast<int16_t>(buffer);
  PageBuffer& page = *buffer_at(buffer);
  const int count = page_count(page.page);
  page.position = 0;
  if (side == Side::right) {
    page.position = static_cast<int16_t>(page_is_leaf(page.page) ? (count > 0 ? count - 1 : 0)
                                                                 : count);
  }
  return 0;
}

int descend(int descriptor, Side side) {
  for (;;) {
    const int loaded = load_page(descriptor, side);
    if (loaded < 0) {
      release_path(*descriptor_at(descriptor));  // no half-built path stays behind
      return loaded;
    }
    if (loaded == 1) return 0;
    if (page_is_leaf(current_buffer(*descriptor_at(descriptor))->page)) return 0;
  }
}

}  // namespace kordin::index
