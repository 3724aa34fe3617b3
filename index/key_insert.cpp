#include "index/key_insert.h"

#include <cstring>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "expr/filter.h"
#include "index/index_damage.h"
#include "index/index_lock.h"
#include "index/index_seek.h"
#include "index/key_order.h"
#include "index/ntx_page.h"
#include "index/page_io.h"
#include "index/page_path.h"
#include "index/tree_walk.h"

namespace kordin::index {

namespace {

constexpr int kLargestItem = kMaxKeyLength + kItemHeaderSize;

struct Item {
  uint8_t bytes[kLargestItem];
};

int fail(int number, const IndexDescriptor& entry) {
  engine::report_error(number, entry.file_name);
  return kKeyFailed;
}

// After the seek of (key, record) failed to find the entry: puts the current leaf position
// where the entry goes. 0, or -1 after an error.
int position_for_insert(int descriptor, const uint8_t* key, int found) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  PageBuffer* current = current_buffer(entry);
  if (current == nullptr) return fail(engine::kErrIndexKeyPointer, entry);
  if (found == kSeekPastEnd) return 0;  // the right-most leaf, after its last key
  const size_t length = static_cast<size_t>(entry.geometry.key_length);
  const uint8_t* item = current_item(descriptor);
  if (item == nullptr) return fail(engine::kErrIndexKeyPointer, entry);
  // The whole run of equal keys was passed and ended the index: after its last key.
  if (found == kSeekNoEntry && index_compare(item + kKeyOffset, key, length, index_collation()) == 0) {
    if (!page_is_leaf(current->page)) return fail(engine::kErrIndexKeyPointer, entry);
    ++current->position;
    return 0;
  }
  // Otherwise before the current entry: in a leaf right here, under a branch key after the
  // greatest key of its left subtree.
  if (page_is_leaf(current->page)) return 0;
  if (step_to_predecessor(descriptor) != 0) return kKeyFailed;
  current = current_buffer(entry);
  ++current->position;
  return 0;
}

// Rotates the slot table left by `by` entries: entries by..maximum come to the front and the
// front entries go behind them, so the permutation keeps every slot.
void rotate_slots(uint8_t* page, const Geometry& geometry, int by) {
  uint16_t entries[kPageSize / 2];
  const int total = geometry.maximum + 1;
  for (int i = 0; i < total; ++i) entries[i] = static_cast<uint16_t>(slot_offset(page, i));
  for (int i = 0; i < total; ++i) set_slot_offset(page, i, entries[(i + by) % total]);
}

// Splits the full current page around the new item: the median goes to `median` (its child the
// new page, which takes the lower half), the old page keeps the upper half. 0 or -1.
int split_page(int descriptor, const Item& item, Item& median) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  const Geometry& geometry = entry.geometry;
  const size_t item_size = static_cast<size_t>(geometry.item_size);
  const int half = geometry.half;
  const int old = entry.current_page;
  {
    PageBuffer& page = *buffer_at(old);
    const int p = page.position;
    if (p == half) {
      std::memcpy(median.bytes, item.bytes, item_size);
    } else {
      const int middle = p < half ? half - 1 : half;
      std::memcpy(median.bytes, page_item(page.page, middle), item_size);
      remove_item(page.page, geometry, middle);
      if (insert_item(page.page, geometry, p < half ? p : p - 1, item.bytes) != 0) return -1;
    }
  }
  const int lower = take_buffer(descriptor);
  if (lower < 0) return kKeyFailed;
  const uint32_t address = allocate_page(entry);
  if (address == 0) {
    give_back_buffer(lower);
    return kKeyFailed;
  }
  // Buffer records move when the pool grows: fetched only now.
  PageBuffer& low = *buffer_at(lower);
  PageBuffer& page = *buffer_at(old);
  std::memcpy(low.page, page.page, kPageSize);
  low.address = address;
  low.position = 0;
  low.dirty = 1;
  set_page_count(low.page, half);
  set_item_child(low.page, half, base::get_u32(median.bytes + kChildOffset));
  base::put_u32(median.bytes + kChildOffset, address);
  rotate_slots(page.page, geometry, half);
  set_page_count(page.page, half);
  page.dirty = 1;
  cache_buffer(entry, lower);
  return 0;
}

// The old root split: a new root holds the median, with the old root as its right-most child.
int grow_root(int descriptor, const Item& median, uint32_t old_root) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  const int root = take_buffer(descriptor);
  if (root < 0) return kKeyFailed;
  const uint32_t address = allocate_page(entry);
  if (address == 0) {
    give_back_buffer(root);
    return kKeyFailed;
  }
  PageBuffer& page = *buffer_at(root);
  format_page(page.page, entry.geometry);
  page.address = address;
  page.dirty = 1;
  if (insert_item(page.page, entry.geometry, 0, median.bytes) != 0) {
    give_back_buffer(root);
    return kKeyFailed;
  }
  set_item_child(page.page, 1, old_root);
  set_header_root(entry.header, address);
  cache_buffer(entry, root);
  return 0;
}

// Puts the item into the current page at its position, splitting upwards as far as needed.
int split_into_path(int descriptor, Item item) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  const Geometry& geometry = entry.geometry;
  for (;;) {
    PageBuffer& page = *buffer_at(entry.current_page);
    if (page_count(page.page) < geometry.maximum) {
      if (insert_item(page.page, geometry, page.position, item.bytes) != 0) return kKeyFailed;
      page.dirty = 1;
      return kKeyDone;
    }
    Item median;
    if (split_page(descriptor, item, median) != 0) return kKeyFailed;
    const int old = entry.current_page;
    const uint32_t old_address = buffer_at(old)->address;
    if (page_count(buffer_at(old)->page) > geometry.maximum) {
      return fail(engine::kErrIndexLeafSize, entry);
    }
    const bool root = parent_buffer(old) < 0;
    pop_page(entry);
    if (root) {
      if (old_address != header_root(entry.header)) return fail(engine::kErrIndexRead, entry);
      if (grow_root(descriptor, median, old_address) != 0) return kKeyFailed;
      release_path(entry);  // the positions below the split no longer hold
      return kKeyDone;
    }
    item = median;
  }
}

// The same; a split that fails half-way leaves the index marked for rebuild.
int insert_into_path(int descriptor, const Item& item) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  const bool splits = page_count(buffer_at(entry.current_page)->page) >= entry.geometry.maximum;
  const int inserted = split_into_path(descriptor, item);
  if (inserted != kKeyDone && splits) mark_for_rebuild(*descriptor_at(descriptor));
  return inserted;
}

}  // namespace

int lock_for_update(int descriptor) {
  const int locked = lock_index(descriptor);
  return locked == 0 ? 0 : locked == kWalkBusy ? kKeyBusy : kKeyFailed;
}

void mark_update(int descriptor) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  set_header_version(entry.header, static_cast<uint16_t>(entry.known_version + 1));
}

int step_to_predecessor(int descriptor) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  if (descend(descriptor, Side::right) != 0) return kKeyFailed;
  const PageBuffer& leaf = *current_buffer(entry);
  if (page_count(leaf.page) == 0) return fail(engine::kErrIndexSkip, entry);
  return 0;
}

int insert_key(int descriptor, const uint8_t* key, uint32_t record) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr) return kKeyFailed;
  if (entry->condition != nullptr) {
    const int holds = expr::evaluate_truth(entry->condition);
    if (holds < 0) return kKeyFailed;
    if (holds == 0) return kKeySkipped;
  }
  return insert_entry(descriptor, key, record);
}

int insert_entry(int descriptor, const uint8_t* key, uint32_t record) {
  IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr) return kKeyFailed;
  const int locked = lock_for_update(descriptor);
  if (locked != 0) return locked;
  const size_t length = static_cast<size_t>(descriptor_at(descriptor)->geometry.key_length);
  const int found = index_seek_record(descriptor, key, length, record);
  if (found == kSeekExact) return kKeyPresent;
  if (found == kSeekFailed || found == kSeekBusy) return found;
  if (position_for_insert(descriptor, key, found) != 0) return kKeyFailed;
  mark_update(descriptor);
  Item item;
  base::put_u32(item.bytes + kChildOffset, 0);
  base::put_u32(item.bytes + kRecordOffset, record);
  std::memcpy(item.bytes + kKeyOffset, key, length);
  const int inserted = insert_into_path(descriptor, item);
  if (inserted != kKeyDone) release_path(*descriptor_at(descriptor));
  return inserted;
}

}  // namespace kordin::index
