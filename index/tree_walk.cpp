#include "index/tree_walk.h"

#include <algorithm>
#include <cstring>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "index/index_lock.h"
#include "index/index_seek.h"
#include "index/ntx_page.h"
#include "index/page_path.h"

namespace kordin::index {

namespace {

int walk_to_end(int descriptor, Side side) {
  const int checked = check_index(descriptor, Reading::exact, read_retry_time());
  if (checked != 0) return checked;
  for (;;) {  // at most once more: under the lock nothing makes a read start over
    release_path(*descriptor_at(descriptor));
    const int descended = descend(descriptor, side);
    if (descended == kReadAgain) {
      const int locked = lock_to_read_again(descriptor);
      if (locked != 0) return locked;
      continue;
    }
    if (descended != 0) return kWalkFailed;
    return page_count(current_buffer(*descriptor_at(descriptor))->page) == 0 ? kEmptyIndex : kOnKey;
  }
}

// Where a skip started, to find it again should another program change the index under it.
struct StartingEntry {
  bool on_key = false;
  uint32_t record = 0;
  uint8_t key[kMaxKeyLength];
};

StartingEntry remember_start(int descriptor) {
  StartingEntry start;
  const uint8_t* item = current_item(descriptor);
  if (item == nullptr) return start;
  start.on_key = true;
  start.record = base::get_u32(item + kRecordOffset);
  std::memcpy(start.key, item + kKeyOffset,
              static_cast<size_t>(descriptor_at(descriptor)->geometry.key_length));
  return start;
}

// Back on the starting entry, or on the key after it when it is gone: 0 or -1.
int return_to_start(int descriptor, const StartingEntry& start) {
  if (!start.on_key) {
    release_path(*descriptor_at(descriptor));
    return 0;
  }
  const auto length = static_cast<size_t>(descriptor_at(descriptor)->geometry.key_length);
  return index_seek_record(descriptor, start.key, length, start.record) < 0 ? -1 : 0;
}

// The nearest page above the current one whose position still has a key on `side`: below its
// count going forwards, above 0 going backwards. -1 when there is none.
int ancestor_with_key(const IndexDescriptor& entry, Side side) {
  for (int buffer = parent_buffer(entry.current_page); buffer >= 0;
       buffer = parent_buffer(buffer)) {
    const PageBuffer& page = *buffer_at(buffer);
    if (side == Side::right ? page.position < page_count(page.page) : page.position > 0) {
      return buffer;
    }
  }
  return -1;
}

// A descent into a subtree must end on a key: an empty page below the root is damage.
// 0, or what the descent failed with.
int descend_to_key(int descriptor, Side side) {
  const int descended = descend(descriptor, side);
  if (descended != 0) return descended;
  IndexDescriptor& entry = *descriptor_at(descriptor);
  if (page_count(current_buffer(entry)->page) == 0) {
    engine::report_error(engine::kErrIndexCorrupted, entry.file_name);
    return -1;
  }
  return 0;
}

// Moves up to `wanted` keys forwards; returns how many (0 at the last key), or what a descent
// failed with.
int32_t step_forwards(int descriptor, int32_t wanted) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  PageBuffer& current = *current_buffer(entry);
  const int count = page_count(current.page);
  if (!page_is_leaf(current.page)) {
    ++current.position;
    const int descended = descend_to_key(descriptor, Side::left);
    return descended == 0 ? 1 : descended;
  }
  const int room = count - 1 - current.position;
  if (room > 0) {
    const int32_t step = std::min<int32_t>(room, wanted);
    current.position = static_cast<int16_t>(current.position + step);
    return step;
  }
  const int ancestor = ancestor_with_key(entry, Side::right);
  if (ancestor < 0) return 0;
  while (entry.current_page != ancestor) pop_page(entry);
  return 1;
}

int32_t step_backwards(int descriptor, int32_t wanted) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  PageBuffer& current = *current_buffer(entry);
  if (!page_is_leaf(current.page)) {
    const int descended = descend_to_key(descriptor, Side::right);
    return descended == 0 ? 1 : descended;
  }
  if (current.position > 0) {
    const int32_t step = std::min<int32_t>(current.position, wanted);
    current.position = static_cast<int16_t>(current.position - step);
    return step;
  }
  const int ancestor = ancestor_with_key(entry, Side::left);
  if (ancestor < 0) return 0;
  while (entry.current_page != ancestor) pop_page(entry);
  --buffer_at(ancestor)->position;
  return 1;
}

// Makes sure the index stands on a key: 0, 3 for an empty index, negative after an error.
int ensure_position(int descriptor) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  const PageBuffer* current = current_buffer(entry);
  if (current == nullptr) return index_top(descriptor);
  const int count = page_count(current->page);
  if (page_is_leaf(current->page) && current->position >= count) {
    return index_bottom(descriptor);
  }
  return kOnKey;
}

// Skips n keys from the position: 0 with the keys moved in `moved`, kReadAgain, or -1.
int skip_keys(int descriptor, int32_t n, int32_t* moved_keys) {
  *moved_keys = 0;
  const int positioned = ensure_position(descriptor);
  if (positioned == kEmptyIndex || n == 0) return 0;
  if (positioned != kOnKey) return -1;
  const bool forwards = n > 0;
  // The count of a backward skip is kept positive; -2^31 cannot be negated.
  const int64_t wanted = forwards ? int64_t{n} : -int64_t{n};
  int64_t moved = 0;
  while (moved < wanted) {
    const int32_t left = static_cast<int32_t>(std::min<int64_t>(wanted - moved, INT32_MAX));
    const int32_t step = forwards ? step_forwards(descriptor, left)
                                  : step_backwards(descriptor, left);
    if (step == kReadAgain) return kReadAgain;
    if (step < 0) return -1;
    if (step == 0) break;
    moved += step;
  }
  *moved_keys = static_cast<int32_t>(forwards ? moved : -moved);
  return 0;
}

}  // namespace

int index_top(int descriptor) { return walk_to_end(descriptor, Side::left); }

int index_bottom(int descriptor) { return walk_to_end(descriptor, Side::right); }

int index_skip_keys(int descriptor, int32_t n, int32_t* moved) {
  *moved = 0;
  if (descriptor_at(descriptor) == nullptr) return kWalkFailed;
  // Taken before the check, which drops the path when another program changed the index.
  const StartingEntry start = remember_start(descriptor);
  const int checked = check_index(descriptor, Reading::walk, read_retry_time());
  if (checked != 0) return checked;
  const bool path_dropped = start.on_key && current_item(descriptor) == nullptr;
  if (path_dropped && return_to_start(descriptor, start) != 0) return kWalkFailed;
  int skipped = skip_keys(descriptor, n, moved);
  if (skipped == kReadAgain) {
    // The walk went on without the lock and needs it now: under it, skip again from where the
    // walk started (or the key after it, should another program have taken that away).
    const int locked = lock_to_read_again(descriptor);
    if (locked != 0) return locked;
    if (return_to_start(descriptor, start) != 0) return kWalkFailed;
    skipped = skip_keys(descriptor, n, moved);
  }
  return skipped == 0 ? 0 : kWalkFailed;
}

int32_t index_skip(int descriptor, int32_t n) {
  int32_t moved = 0;
  const int skipped = index_skip_keys(descriptor, n, &moved);
  if (skipped == kWalkBusy) report_index_busy(descriptor);
  return skipped == 0 ? moved : -n;
}

}  // namespace kordin::index
