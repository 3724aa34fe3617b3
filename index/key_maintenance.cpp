#include "index/key_maintenance.h"

#include <cstring>
#include <vector>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "index/descriptor.h"
#include "index/index_keys.h"
#include "index/index_lock.h"
#include "index/key_delete.h"
#include "index/key_insert.h"

namespace kordin::index {

namespace {

struct Key {
  uint8_t bytes[kMaxKeyLength];
};

// The next index of the work area's chain, -1 at its end.
int next_index(int descriptor) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  return entry != nullptr ? entry->next : -1;
}

// Every index of the work area is locked before anything changes, so that a busy index leaves
// no other index half updated. 0, -1 or -2.
int lock_area_indexes(const engine::WorkArea& area) {
  int steps = engine::engine().index_descriptors.count();
  for (int d = area.first_index; d >= 0 && steps-- > 0; d = next_index(d)) {
    const int locked = lock_index(d, engine::engine().lock_retry_time);
    if (locked != 0) return locked;
  }
  return 0;
}

// The key of the current record buffer; false after an error, reported here when the key is
// numeric and numeric keys were switched off since the index was opened.
bool key_of_buffer(int descriptor, Key& key) {
  if (record_key(descriptor, key.bytes)) return true;
  const IndexDescriptor& entry = *descriptor_at(descriptor);
  if (entry.key_type == 'N' && !engine::engine().numeric_seek) {
    engine::report_error(engine::kErrKeyNotString, entry.file_name);
  }
  return false;
}

// The key of the stored record (first record buffer): evaluated with it standing in the
// current buffer, which is put back afterwards.
bool key_of_stored(engine::WorkArea& area, int descriptor, Key& key) {
  const size_t length = static_cast<size_t>(area.record_length);
  thread_local std::vector<char> current;  // kept: a write asks for it once an index
  current.assign(area.record, area.record + length);
  std::memcpy(area.record, area.record_buffers, length);
  const bool made = key_of_buffer(descriptor, key);
  std::memcpy(area.record, current.data(), length);
  return made;
}

int move_entry(engine::WorkArea& area, int descriptor, uint32_t record) {
  Key old_key;
  Key new_key;
  if (!key_of_buffer(descriptor, new_key) || !key_of_stored(area, descriptor, old_key)) {
    return kKeyFailed;
  }
  const IndexDescriptor& entry = *descriptor_at(descriptor);
  const size_t length = static_cast<size_t>(entry.geometry.key_length);
  // A conditional index may have to gain or lose the entry even when the key stays.
  if (std::memcmp(old_key.bytes, new_key.bytes, length) == 0 && entry.condition == nullptr) {
    return 0;
  }
  const int deleted = delete_key(descriptor, old_key.bytes, record);
  if (deleted < 0) return deleted;
  const int inserted = insert_key(descriptor, new_key.bytes, record);
  return inserted < 0 ? inserted : 0;
}

}  // namespace

int keys_on_append(engine::WorkArea& area, int32_t n) {
  const int locked = lock_area_indexes(area);
  if (locked != 0) return locked;
  int steps = engine::engine().index_descriptors.count();
  for (int d = area.first_index; d >= 0 && steps-- > 0; d = next_index(d)) {
    Key key;
    if (!key_of_buffer(d, key)) return kKeyFailed;
    const int inserted = insert_key(d, key.bytes, static_cast<uint32_t>(n));
    if (inserted < 0) return inserted;
  }
  return 0;
}

int keys_on_write(engine::WorkArea& area, int32_t n) {
  const int locked = lock_area_indexes(area);
  if (locked != 0) return locked;
  int steps = engine::engine().index_descriptors.count();
  for (int d = area.first_index; d >= 0 && steps-- > 0; d = next_index(d)) {
    const int moved = move_entry(area, d, static_cast<uint32_t>(n));
    if (moved != 0) return moved;
  }
  return 0;
}

}  // namespace kordin::index
