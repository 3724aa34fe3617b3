/*
 * Hands out and looks up index descriptors stored in the engine's slot table. Callers keep the
 * position and look the record up again, since the pointers returned here go stale when the table
 * grows.
 */
#include "index/descriptor.h"

#include "engine/engine_state.h"

namespace kordin::index {

static_assert(sizeof(IndexDescriptor) <= engine::kIndexDescriptorRecordSize,
              "an index descriptor must fit its slot-table record");

IndexDescriptor* descriptor_at(int index) {
  engine::SlotTable& table = engine::engine().index_descriptors;
  if (!table.exists()) return nullptr;
  IndexDescriptor* descriptor = table.at<IndexDescriptor>(index);
  // A given-back record may still lie inside the table, so the in_use flag decides, not the
  // position alone.
  return descriptor != nullptr && descriptor->in_use ? descriptor : nullptr;
}

int take_descriptor(int before) {
  engine::SlotTable& table = engine::engine().index_descriptors;
  const int index = table.take(before);
  if (index < 0) return -1;
  IndexDescriptor& descriptor = *table.at<IndexDescriptor>(index);
  descriptor.in_use = 1;
  // Zero is a valid work area and page buffer position, so "none" has to be written explicitly as
  // -1.
  descriptor.file = -1;
  descriptor.work_area = -1;
  descriptor.current_page = kNoPage;
  descriptor.cache_head = kNoPage;
  descriptor.cache_tail = kNoPage;
  descriptor.cache_limit = kCacheLimit;
  return index;
}

void give_back_descriptor(int index) {
  engine::SlotTable& table = engine::engine().index_descriptors;
  IndexDescriptor* descriptor = table.at<IndexDescriptor>(index);
  if (descriptor == nullptr) return;
  descriptor->in_use = 0;
  table.give_back(index);
}

engine::WorkArea* descriptor_area(const IndexDescriptor& descriptor) {
  return descriptor.work_area >= 0 ? engine::work_area_at(descriptor.work_area) : nullptr;
}

// An index without a work area counts as writable.
bool descriptor_read_only(const IndexDescriptor& descriptor) {
  const engine::WorkArea* area = descriptor_area(descriptor);
  return area != nullptr && area->read_only != 0;
}

}  // namespace kordin::index
