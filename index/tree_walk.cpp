#include "index/tree_walk.h"

#include <algorithm>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "index/index_lock.h"
#include "index/ntx_page.h"
#include "index/page_path.h"

namespace kordin::index {

namespace {

int walk_to_end(int descriptor, Side side) {
  const int locked = lock_index(descriptor);
  if (locked != 0) return locked;
  IndexDescriptor& entry = *descriptor_at(descriptor);
  release_path(entry);
  if (descend(descriptor, side) != 0) return kWalkFailed;
  return page_count(current_buffer(entry)->page) == 0 ? kEmptyIndex : kOnKey;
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
int descend_to_key(int descriptor, Side side) {
  if (descend(descriptor, side) != 0) return -1;
  IndexDescriptor& entry = *descriptor_at(descriptor);
  if (page_count(current_buffer(entry)->page) == 0) {
    engine::report_error(engine::kErrIndexCorrupted, entry.file_name);
    return -1;
  }
  return 0;
}

// Moves up to `wanted` keys forwards; returns how many (0 at the last key), -1 after an error.
int32_t step_forwards(int descriptor, int32_t wanted) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  PageBuffer& current = *current_buffer(entry);
  const int count = page_count(current.page);
  if (!page_is_leaf(current.page)) {
    ++current.position;
    return descend_to_key(descriptor, Side::left) == 0 ? 1 : -1;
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
    return descend_to_key(descriptor, Side::right) == 0 ? 1 : -1;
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

}  // namespace

int index_top(int descriptor) { return walk_to_end(descriptor, Side::left); }

int index_bottom(int descriptor) { return walk_to_end(descriptor, Side::right); }

int32_t index_skip(int descriptor, int32_t n) {
  if (descriptor_at(descriptor) == nullptr || lock_index(descriptor) != 0) return -n;
  const int positioned = ensure_position(descriptor);
  if (positioned == kEmptyIndex || n == 0) return 0;
  if (positioned != kOnKey) return -n;
  const bool forwards = n > 0;
  // The count of a backward skip is kept positive; -2^31 cannot be negated.
  const int64_t wanted = forwards ? int64_t{n} : -int64_t{n};
  int64_t moved = 0;
  while (moved < wanted) {
    const int32_t left = static_cast<int32_t>(std::min<int64_t>(wanted - moved, INT32_MAX));
    const int32_t step = forwards ? step_forwards(descriptor, left)
                                  : step_backwards(descriptor, left);
    if (step < 0) return -n;
    if (step == 0) break;
    moved += step;
  }
  return static_cast<int32_t>(forwards ? moved : -moved);
}

}  // namespace kordin::index
