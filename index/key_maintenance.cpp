#include "index/key_maintenance.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "index/descriptor.h"
#include "index/index_damage.h"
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

// An index that cannot be put back as it was for the record is wrong for it: it is marked for
// rebuild rather than left to be trusted.
void undone_or_marked(int descriptor, int undone) {
  IndexDescriptor* entry = descriptor_at(descriptor);
  if (undone != 0 && entry != nullptr && !entry->damaged) mark_for_rebuild(*entry);
}

// Inserts the stored record's entry again, its condition evaluated on the stored record.
int restore_entry(engine::WorkArea& area, int descriptor, const Key& key, uint32_t record) {
  const size_t length = static_cast<size_t>(area.record_length);
  std::swap_ranges(area.record, area.record + length, area.record_buffers);
  const int inserted = insert_key(descriptor, key.bytes, record);
  std::swap_ranges(area.record, area.record + length, area.record_buffers);
  return inserted < 0 ? inserted : 0;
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
  if (inserted >= 0) return 0;
  // The old entry comes back (when there was one), so that the failure changes nothing.
  if (deleted == 0) undone_or_marked(descriptor, restore_entry(area, descriptor, old_key, record));
  return inserted;
}

// The entry of record n as the buffer's key leaves the index (absent already is as good).
int remove_entry(int descriptor, uint32_t record) {
  Key key;
  if (!key_of_buffer(descriptor, key)) return kKeyFailed;
  return delete_key(descriptor, key.bytes, record) < 0 ? kKeyFailed : 0;
}

// The indexes of the chain before `stop` (-1: all of them) go back to what they held for
// record n. After a write the stored record and the buffer change places for it: the buffer's
// entries give way to the stored record's, as a write of the stored record would make them.
void undo_entries(engine::WorkArea& area, int32_t n, bool appended, int stop) {
  const size_t length = static_cast<size_t>(area.record_length);
  if (!appended) std::swap_ranges(area.record, area.record + length, area.record_buffers);
  int steps = engine::engine().index_descriptors.count();
  for (int d = area.first_index; d >= 0 && d != stop && steps-- > 0; d = next_index(d)) {
    const auto record = static_cast<uint32_t>(n);
    undone_or_marked(d, appended ? remove_entry(d, record) : move_entry(area, d, record));
  }
  if (!appended) std::swap_ranges(area.record, area.record + length, area.record_buffers);
}

}  // namespace

int keys_on_append(engine::WorkArea& area, int32_t n) {
  const int locked = lock_area_indexes(area);
  if (locked != 0) return locked;
  int steps = engine::engine().index_descriptors.count();
  for (int d = area.first_index; d >= 0 && steps-- > 0; d = next_index(d)) {
    Key key;
    const int inserted = key_of_buffer(d, key) ? insert_key(d, key.bytes, static_cast<uint32_t>(n)) : kKeyFailed;
    if (inserted < 0) {
      undo_entries(area, n, true, d);
      return inserted;
    }
  }
  return 0;
}

int keys_on_write(engine::WorkArea& area, int32_t n) {
  const int locked = lock_area_indexes(area);
  if (locked != 0) return locked;
  int steps = engine::engine().index_descriptors.count();
  for (int d = area.first_index; d >= 0 && steps-- > 0; d = next_index(d)) {
    const int moved = move_entry(area, d, static_cast<uint32_t>(n));
    if (moved != 0) {
      undo_entries(area, n, false, d);
      return moved;
    }
  }
  return 0;
}

void undo_keys_on_append(engine::WorkArea& area, int32_t n) { undo_entries(area, n, true, -1); }

void undo_keys_on_write(engine::WorkArea& area, int32_t n) { undo_entries(area, n, false, -1); }

}  // namespace kordin::index
