#include "index/index_seek.h"

#include <algorithm>
#include <cstring>

#include "index/index_lock.h"
#include "index/key_order.h"
#include "index/ntx_page.h"
#include "index/page_copies.h"
#include "index/page_path.h"
#include "index/tree_walk.h"

namespace kordin::index {

namespace {

int compare_result(const uint8_t* stored, const uint8_t* key, size_t compared, int key_length,
                   const uint16_t* weights) {
  if (index_compare(stored, key, compared, weights) != 0) return kSeekGreater;
  return static_cast<int>(compared) == key_length ? kSeekExact : kSeekPartial;
}

// The key of the current item matches the search key over `compared` bytes.
bool current_matches(int descriptor, const uint8_t* key, size_t compared,
                     const uint16_t* weights) {
  const uint8_t* item = current_item(descriptor);
  return item != nullptr && index_compare(item + kKeyOffset, key, compared, weights) == 0;
}

// What a seek compares with the keys of a page.
struct Search {
  const uint8_t* key;
  size_t compared;
  const uint16_t* weights;
  KeyOrder order;
  int position_in(const uint8_t* page) const { return search_page(page, key, compared, order); }
};

struct KeptPath {
  int pages;       // kept from the root down
  int leaf_level;  // of the leaf the path ended on before (the root's is 0), -1 for none
};

// Keeps the pages of the path that the seek passes again: from the root down, each page that
// is the one its parent's landing item points to, with its position set as the seek sets it.
// The pages below are returned to the cache, from which the descent would take the others
// anyway; a run of seeks then moves only the pages where their paths part.
KeptPath keep_shared_path(IndexDescriptor& entry, const Search& search) {
  int path[kDeepestPath];
  const int depth = path_buffers(entry, path);
  const int leaf_level =
      depth > 0 && page_is_leaf(buffer_at(path[depth - 1])->page) ? depth - 1 : -1;
  uint32_t address = header_root(entry.header);
  int kept = 0;
  while (kept < depth) {
    PageBuffer& page = *buffer_at(path[kept]);
    if (page.address != address) break;
    page.position = static_cast<int16_t>(search.position_in(page.page));
    ++kept;
    if (page_is_leaf(page.page)) break;
    address = item_child(page.page, page.position);
  }
  for (int below = depth - kept; below > 0; --below) pop_page(entry);
  return {kept, leaf_level};
}

// Ahead of the descent: starts fetching the kept copy of the page it loads next, at `address`,
// unless that page is cached; and when the page is a branch by the depth of the path before
// this seek, searches the copy where it lies to start fetching the copy of the page after it
// too. Its fetch then overlaps the work of loading this one (searching a leaf's copy in place
// would only wait for it). A hint: nothing read here decides anything. Returns the buffer
// caching the page, -1 for none.
int fetch_ahead(const IndexDescriptor& entry, uint32_t address, bool branch, const Search& search) {
  const int cached = cached_buffer(entry, address);
  if (cached >= 0) return cached;
  const uint8_t* page = fetch_kept_page(entry.file, address);
  if (page == nullptr || !branch || page_is_leaf(page)) return cached;
  const uint32_t child = item_child(page, search.position_in(page));
  if (cached_buffer(entry, child) < 0) fetch_kept_page(entry.file, child);
  return cached;
}

// The seek itself, from the root: a seek result, or kReadAgain.
int seek_from_root(int descriptor, const uint8_t* key, size_t length) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  const int key_length = entry.geometry.key_length;
  const size_t compared = std::min(length, static_cast<size_t>(key_length));
  const uint16_t* weights = index_collation();
  const Search search{key, compared, weights, index_order(descriptor)};
  const KeptPath kept = keep_shared_path(entry, search);
  int level = kept.pages;  // of the next page to load
  for (PageBuffer* current = current_buffer(entry);
       current == nullptr || !page_is_leaf(current->page); ++level) {
    const int cached =
        current == nullptr ? kNotLookedUp
                           : fetch_ahead(entry, item_child(current->page, current->position),
                                         level < kept.leaf_level, search);
    const int loaded = load_page(descriptor, Side::left, cached);
    if (loaded != 0) {
      release_path(*descriptor_at(descriptor));
      return loaded == kReadAgain ? kReadAgain : kSeekFailed;
    }
    current = current_buffer(entry);
    current->position = static_cast<int16_t>(search.position_in(current->page));
  }
  const PageBuffer& leaf = *current_buffer(entry);
  if (leaf.position < page_count(leaf.page)) {
    return compare_result(item_key(leaf.page, leaf.position), key, compared, key_length, weights);
  }
  // Every key of the leaf is less: the next key is the nearest ancestor's current one.
  int ancestor = parent_buffer(entry.current_page);
  while (ancestor >= 0 && buffer_at(ancestor)->position >= page_count(buffer_at(ancestor)->page)) {
    ancestor = parent_buffer(ancestor);
  }
  if (ancestor < 0) return kSeekPastEnd;
  while (entry.current_page != ancestor) pop_page(entry);
  const PageBuffer& page = *buffer_at(ancestor);
  return compare_result(item_key(page.page, page.position), key, compared, key_length, weights);
}

// The path stands on the entry (key, record) already and this program holds the lock since it
// was built (a change just made it, say): a seek would give the same path.
bool standing_on(int descriptor, const uint8_t* key, size_t length, uint32_t record) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr || !entry->lock_held) return false;
  const auto key_length = static_cast<size_t>(entry->geometry.key_length);
  const uint8_t* item = current_item(descriptor);
  return length == key_length && item != nullptr && base::get_u32(item + kRecordOffset) == record &&
         std::memcmp(item + kKeyOffset, key, key_length) == 0;
}

}  // namespace

const uint8_t* current_item(int descriptor) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  const PageBuffer* current = entry ? buffer_at(entry->current_page) : nullptr;
  if (current == nullptr) return nullptr;
  if (current->position < 0 || current->position >= page_count(current->page)) return nullptr;
  return page_item(current->page, current->position);
}

uint32_t current_record(int descriptor) {
  const uint8_t* item = current_item(descriptor);
  return item ? base::get_u32(item + kRecordOffset) : 0;
}

uint32_t record_of_key_ahead(int descriptor, int keys) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  const PageBuffer* current = entry ? buffer_at(entry->current_page) : nullptr;
  // On a branch page the neighbouring keys lie in the leaves below, not beside.
  if (current == nullptr || current->position < 0 || !page_is_leaf(current->page)) return 0;
  const int beside = current->position + keys;
  if (beside < 0 || beside >= page_count(current->page)) return 0;
  return base::get_u32(page_item(current->page, beside) + kRecordOffset);
}

int index_seek(int descriptor, const uint8_t* key, size_t length) {
  const int checked = check_index(descriptor, Reading::exact, read_retry_time());
  if (checked != 0) return checked == kWalkBusy ? kSeekBusy : kSeekFailed;
  for (;;) {  // at most once more: under the lock nothing makes a read start over
    const int found = seek_from_root(descriptor, key, length);
    if (found != kReadAgain) return found;
    const int locked = lock_to_read_again(descriptor);
    if (locked != 0) return locked == kWalkBusy ? kSeekBusy : kSeekFailed;
  }
}

int index_seek_record(int descriptor, const uint8_t* key, size_t length, uint32_t record) {
  if (standing_on(descriptor, key, length, record)) return kSeekExact;
  const int found = index_seek(descriptor, key, length);
  if (found != kSeekExact && found != kSeekPartial) return found;
  const size_t compared =
      std::min(length, static_cast<size_t>(descriptor_at(descriptor)->geometry.key_length));
  const uint16_t* weights = index_collation();
  int32_t first_greater = -1;  // keys after the seek's landing place
  for (int32_t passed = 0;; ++passed) {
    if (!current_matches(descriptor, key, compared, weights)) break;
    const uint32_t here = current_record(descriptor);
    if (here == record) return kSeekExact;
    if (here > record && first_greater < 0) first_greater = passed;
    const int32_t step = index_skip(descriptor, 1);
    if (step < 0) return kSeekFailed;
    if (step == 0) break;
  }
  if (first_greater < 0) return kSeekNoEntry;
  // Back to the first greater record of the run: the place it belongs in record order.
  if (index_seek(descriptor, key, length) < 0) return kSeekFailed;
  if (first_greater > 0 && index_skip(descriptor, first_greater) != first_greater) {
    return kSeekFailed;
  }
  return kSeekPartial;
}

}  // namespace kordin::index
