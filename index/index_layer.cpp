#include "index/index_layer.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/seams.h"

#include "engine/error_report.h"
#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/record_write.h"
#include "engine/relations.h"
#include "engine/tables.h"
#include "index/descriptor.h"
#include "index/index_keys.h"
#include "index/index_lock.h"
#include "index/index_seek.h"
#include "index/key_maintenance.h"
#include "index/open_index.h"
#include "index/page_cache.h"
#include "index/tree_walk.h"

namespace kordin::index {

namespace {

int32_t key_record(int descriptor) { return static_cast<int32_t>(current_record(descriptor)); }

int32_t record_ahead(int descriptor, int keys) {
  return static_cast<int32_t>(record_of_key_ahead(descriptor, keys));
}

void discard_pages(int descriptor) {
  if (IndexDescriptor* entry = descriptor_at(descriptor)) drop_pages(*entry, false);
}

bool describe_index(int descriptor, int16_t* number, const char** file_name) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr) return false;
  *number = static_cast<int16_t>(descriptor + 1);
  *file_name = entry->file_name;
  return true;
}

// What relations ask of an index: seek the parent's key text, read and move the current key,
// the key of the child's current record.
int relation_seek(int descriptor, std::string_view text, std::string* key) {
  std::string bytes;
  if (!search_key(descriptor, text, bytes)) return kSeekFailed;
  // Set before the seek, so the caller has the converted bytes even when nothing is found.
  if (key) *key = bytes;
  const int found =
      index_seek(descriptor, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // Busy is reported here and becomes -1, so the relation code never gets -2 and need not report
  // it again.
  return found == kSeekBusy ? report_index_busy(descriptor) : found;
}

bool relation_record_key(int descriptor, std::string* key) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  uint8_t bytes[kMaxKeyLength];
  if (entry == nullptr || !record_key(descriptor, bytes)) return false;
  // Assigned with an explicit length, because key bytes may include zeros and carry no terminator.
  key->assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(entry->geometry.key_length));
  return true;
}

int check_for_reading(int descriptor, int retry_seconds, bool walking) {
  return check_index(descriptor, walking ? Reading::walk : Reading::exact, retry_seconds);
}

// Compares bytes, not collation weights: two keys that sort as equal but differ in a byte do not
// match. Without a current item the answer is false.
bool key_matches_buffer(int descriptor) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  const uint8_t* item = current_item(descriptor);
  uint8_t key[kMaxKeyLength];
  return entry != nullptr && item != nullptr && record_key(descriptor, key) &&
         std::memcmp(key, item + kKeyOffset, static_cast<size_t>(entry->geometry.key_length)) == 0;
}

// This is the counter as last brought in line with the file. While changes wait for release_index,
// the header's own counter is already ahead of it.
uint16_t known_version(int descriptor) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  return entry != nullptr ? entry->known_version : 0;
}

bool index_locked(int descriptor) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  // An index kept alone holds its file lock all the time but shows 0 here between operations,
  // since keep_index_alone clears the flag.
  return entry != nullptr && entry->lock_held != 0;
}

}  // namespace

int find_record_entry(int descriptor, int32_t record) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr) return -1;
  uint8_t key[kMaxKeyLength];
  if (!record_key(descriptor, key)) return -1;
  const size_t length = static_cast<size_t>(entry->geometry.key_length);
  const int found = index_seek_record(descriptor, key, length, static_cast<uint32_t>(record));
  if (found == kSeekExact) return 0;
  // Errors pass through as they are. Seek results 1 to 4 all mean that this exact entry is absent,
  // so kSeekNoEntry (4), for example, becomes -3.
  return found < 0 ? found : -3;
}

void install_index_layer() {
  engine::IndexNavigation navigation;
  navigation.index_top = index_top;
  navigation.index_bottom = index_bottom;
  navigation.index_skip = index_skip_keys;
  navigation.index_key_record = key_record;
  navigation.index_find_entry = find_record_entry;
  navigation.index_key_matches = key_matches_buffer;
  navigation.index_version = known_version;
  navigation.index_record_ahead = record_ahead;
  engine::set_index_navigation(navigation);

  engine::IndexLockHooks locks;
  // The engine locks indexes only for maintenance that rebuilds them (a pack, zap, range
  // removal), which may lock a damaged one.
  locks.lock_index = lock_index_to_rebuild;
  locks.release_index = release_index;
  locks.discard_pages = discard_pages;
  locks.check_index = check_for_reading;
  locks.index_locked = index_locked;
  engine::set_index_lock_hooks(locks);

  engine::KeyMaintenance keys;
  keys.keys_on_write = keys_on_write;
  keys.keys_on_append = keys_on_append;
  keys.undo_keys_on_write = undo_keys_on_write;
  keys.undo_keys_on_append = undo_keys_on_append;
  engine::set_key_maintenance(keys);

  engine::CloseHooks close = engine::close_hooks();
  close.close_indexes = close_area_indexes;
  engine::set_close_hooks(close);

  engine::set_index_describer(describe_index);

  engine::RelationIndex relations;
  relations.seek = relation_seek;
  relations.key_record = key_record;
  relations.skip = index_skip;
  relations.record_key = relation_record_key;
  engine::set_relation_index(relations);
}

bool browse_shows_area(int area) {
  const engine::CloseHooks& hooks = engine::close_hooks();
  // With no browse hook set, no area counts as shown.
  return hooks.browse_shows_area != nullptr && hooks.browse_shows_area(area);
}

}  // namespace kordin::index
