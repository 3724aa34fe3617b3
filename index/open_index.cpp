/*
 * Opens, selects and closes indexes through two pieces of shared state: the engine-wide descriptor
 * table and, in each work area, a chain of indexes with one selected entry. Opening first looks
 * for a descriptor the task already holds, and otherwise opens the file, compiles and checks its
 * expressions, and only then attaches it to the area. A change of selection releases the old index
 * before the new one is recorded. Chain walks are bounded by table sizes.
 */
#include "index/open_index.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "index/descriptor.h"
#include "index/index_files.h"
#include "index/index_keys.h"
#include "index/index_lock.h"
#include "kordin_win_kernel.h"

namespace kordin::index {

namespace {

// Bounds a walk along a chain, so that a damaged chain cannot loop.
int chain_steps() { return engine::engine().index_descriptors.count(); }

// Matches the owning task as well as the exact name, so another task's descriptor for the same
// file is passed over.
int find_task_index(std::string_view full_name) {
  const HTASK task = GetCurrentTask();
  for (int i = 0; i < engine::engine().index_descriptors.count(); ++i) {
    const IndexDescriptor* entry = descriptor_at(i);
    if (entry != nullptr && entry->owner_task == task && full_name == entry->file_name) return i;
  }
  return -1;
}

void forget(int descriptor) {
  close_index(descriptor);
}

}  // namespace

bool area_has_index(const engine::WorkArea& area, int descriptor) {
  const engine::SlotTable& table = engine::engine().index_descriptors;
  int steps = chain_steps();
  // With 3 descriptors in the table at most 3 links are followed, enough for a sound chain.
  for (int i = area.first_index; i >= 0 && steps-- > 0; i = table.next(i)) {
    if (i == descriptor) return true;
  }
  return false;
}

int open_index(std::string_view name) {
  const std::string full_name = index_file_name(name);
  // A name cut to fit the descriptor would name another file: refuse it.
  if (full_name.size() >= kIndexNameSize) {
    engine::report_error(engine::kErrFileNameInvalid, full_name);
    return -1;
  }
  const int area_index = engine::engine().current_area;
  engine::WorkArea* area = engine::current_work_area();
  if (area == nullptr || !area->open_again) {
    const int existing = find_task_index(full_name);
    if (existing >= 0) {
      select_index(existing);
      return existing;
    }
  }
  const bool read_only = area != nullptr && area->read_only;
  const bool exclusive = area != nullptr && area->exclusive;
  const int descriptor = open_index_file(full_name, read_only, exclusive);
  if (descriptor < 0) return -1;
  // The key check runs only once the expressions compile; without a work area it gets -1. Either
  // failure closes the descriptor before it joins a chain.
  if (compile_index_expressions(descriptor) != 0 ||
      check_key(descriptor, area != nullptr ? area_index : -1) != 0) {
    forget(descriptor);
    return -1;
  }
  if (area != nullptr) {
    // The old selection is released while the area still names it.
    if (area->selected_index >= 0) release_index(area->selected_index);
    attach_index(descriptor, area_index);
    if (exclusive) keep_index_alone(descriptor);
  }
  return descriptor;
}

int select_index(int descriptor) {
  engine::WorkArea* area = engine::current_work_area();
  if (area == nullptr) return -1;
  const int previous = area->selected_index;
  // Selecting the same index again keeps its pages and lock.
  if (previous == descriptor && descriptor >= 0) return previous;
  deselect_index(*area);
  // A descriptor outside this area leaves nothing selected, and the return value does not show it.
  if (descriptor >= 0 && area_has_index(*area, descriptor)) {
    area->selected_index = static_cast<int16_t>(descriptor);
  }
  return previous;
}

void deselect_index(engine::WorkArea& area) {
  if (area.selected_index >= 0) release_index(area.selected_index);
  area.selected_index = -1;
}

int controlling_index() {
  const engine::WorkArea* area = engine::current_work_area();
  if (area == nullptr) return -1;
  // Falling back to the first index does not select it.
  return area->selected_index >= 0 ? area->selected_index : area->first_index;
}

// Unlike find_task_index, this ignores the owning task and sees only attached indexes.
int find_area_index(std::string_view full_name) {
  engine::EngineState& state = engine::engine();
  int area_steps = state.work_areas.count();
  for (int a = state.chain_head; a >= 0 && area_steps-- > 0; a = state.work_areas.next(a)) {
    const engine::WorkArea* area = engine::work_area_at(a);
    int steps = chain_steps();
    for (int i = area->first_index; i >= 0 && steps-- > 0; i = state.index_descriptors.next(i)) {
      const IndexDescriptor* entry = descriptor_at(i);
      if (entry != nullptr && full_name == entry->file_name) return i;
    }
  }
  return -1;
}

bool close_area_indexes(engine::WorkArea& area) {
  bool closed = true;
  int steps = chain_steps();
  // The head is read afresh each pass, so progress depends on close_index unlinking it; the step
  // count ends the loop if a failed close leaves it there.
  while (area.first_index >= 0 && steps-- > 0) {
    if (close_index(area.first_index) != 0) closed = false;
  }
  area.selected_index = -1;
  return closed;
}

}  // namespace kordin::index
