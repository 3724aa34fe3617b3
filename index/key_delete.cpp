#include "index/key_delete.h"

#include <cstring>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "index/index_damage.h"
#include "index/index_seek.h"
#include "index/key_insert.h"
#include "index/ntx_page.h"
#include "index/page_io.h"
#include "index/page_path.h"

namespace kordin::index {

namespace {

struct Entry {
  uint8_t key[kMaxKeyLength];
  uint32_t record = 0;
};

int fail(int number, const IndexDescriptor& entry) {
  engine::report_error(number, entry.file_name);
  return kKeyFailed;
}

// Frees the current page (free list) and takes it off the path: its parent becomes current.
int free_current_page(IndexDescriptor& entry) {
  const int buffer = entry.current_page;
  if (free_page(entry, *buffer_at(buffer)) != 0) return kKeyFailed;
  entry.current_page = static_cast<int16_t>(parent_buffer(buffer));
  give_back_buffer(buffer);  // the page now holds a free-list link: it must not stay cached
  return 0;
}

// Takes the separator at the parent's position out: the one before the freed child. When the
// freed child was the right-most one, the last separator goes by lowering the count, so that
// its own child becomes the right-most. The separator is kept in `kept`.
int remove_separator(IndexDescriptor& entry, Entry& kept) {
  PageBuffer& parent = *buffer_at(entry.current_page);
  const int count = page_count(parent.page);
  const int position = parent.position;
  if (count == 0 || position < 0 || position > count) {
    return fail(engine::kErrIndexLeafSize, entry);
  }
  const int taken = position < count ? position : count - 1;
  const size_t length = static_cast<size_t>(entry.geometry.key_length);
  std::memcpy(kept.key, item_key(parent.page, taken), length);
  kept.record = item_record(parent.page, taken);
  if (position < count) {
    remove_item(parent.page, entry.geometry, position);
  } else {
    set_page_count(parent.page, count - 1);
  }
  parent.dirty = 1;
  return 0;
}

// A branch left without keys: its one child takes its place, in the grandparent or as root.
int replace_empty_branch(IndexDescriptor& entry) {
  const PageBuffer& branch = *buffer_at(entry.current_page);
  const uint32_t remaining = item_child(branch.page, 0);
  const bool root = parent_buffer(entry.current_page) < 0;
  if (root && branch.address != header_root(entry.header)) {
    return fail(engine::kErrIndexRead, entry);
  }
  if (free_current_page(entry) != 0) return kKeyFailed;
  if (root) {
    set_header_root(entry.header, remaining);
    return 0;
  }
  PageBuffer& grandparent = *buffer_at(entry.current_page);
  set_item_child(grandparent.page, grandparent.position, remaining);
  grandparent.dirty = 1;
  return 0;
}

// The current leaf was emptied: frees it and enters the separator above it again.
int drop_empty_leaf(int descriptor) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  if (free_current_page(entry) != 0) return kKeyFailed;
  Entry kept;
  if (remove_separator(entry, kept) != 0) return kKeyFailed;
  if (page_count(buffer_at(entry.current_page)->page) == 0 &&
      replace_empty_branch(entry) != 0) {
    return kKeyFailed;
  }
  release_path(entry);
  // The separator is another record's entry, already in the index: no condition applies.
  const int inserted = insert_entry(descriptor, kept.key, kept.record);
  return inserted == kKeyDone || inserted == kKeyPresent ? kKeyDone : kKeyFailed;
}

}  // namespace

int delete_key(int descriptor, const uint8_t* key, uint32_t record) {
  if (descriptor_at(descriptor) == nullptr) return kKeyFailed;
  const int locked = lock_for_update(descriptor);
  if (locked != 0) return locked;
  IndexDescriptor& entry = *descriptor_at(descriptor);
  const size_t length = static_cast<size_t>(entry.geometry.key_length);
  const int found = index_seek_record(descriptor, key, length, record);
  if (found == kSeekFailed || found == kSeekBusy) return found;
  if (found != kSeekExact) return kKeyNotPresent;
  mark_update(descriptor);
  if (current_item(descriptor) == nullptr) return fail(engine::kErrIndexKeyPointer, entry);
  const bool in_branch = !page_is_leaf(current_buffer(entry)->page);
  if (in_branch) {
    // The greatest key of the left subtree takes the branch entry's place (its child stays).
    const int branch = entry.current_page;
    if (step_to_predecessor(descriptor) != 0) return kKeyFailed;
    PageBuffer& leaf = *current_buffer(entry);
    leaf.position = static_cast<int16_t>(page_count(leaf.page) - 1);
    PageBuffer& upper = *buffer_at(branch);
    std::memcpy(page_item(upper.page, upper.position) + kRecordOffset,
                page_item(leaf.page, leaf.position) + kRecordOffset,
                static_cast<size_t>(entry.geometry.item_size - kChildSize));
    upper.dirty = 1;
  }
  PageBuffer& leaf = *current_buffer(entry);
  const int count = page_count(leaf.page);
  if (count == 0) return fail(engine::kErrIndexLeafSize, entry);
  const bool root = parent_buffer(entry.current_page) < 0;
  // Emptying a leaf frees it (the page is written at once) and changes its parents: the file is
  // marked first (nothing has changed when that fails, but for a branch entry replaced), and a
  // failure on the way leaves the index marked for rebuild.
  if (count == 1 && !root && !mark_before_reshape(entry)) {
    if (in_branch) mark_for_rebuild(entry);
    return kKeyFailed;
  }
  remove_item(leaf.page, entry.geometry, leaf.position);
  leaf.dirty = 1;
  if (count > 1 || root) {
    release_path(entry);
    return kKeyDone;
  }
  const int dropped = drop_empty_leaf(descriptor);
  if (dropped != kKeyDone) {
    mark_for_rebuild(*descriptor_at(descriptor));
    release_path(*descriptor_at(descriptor));
  }
  return dropped;
}

}  // namespace kordin::index
