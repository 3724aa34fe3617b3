#include "index/index_files.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/file_names.h"
#include "engine/record_io.h"
#include "expr/compiled_block.h"
#include "index/descriptor.h"
#include "index/index_lock.h"
#include "index/page_cache.h"
#include "index/page_io.h"
#include "kordin_win_kernel.h"

namespace kordin::index {

namespace {

// True when the descriptor is on its work area's chain.
bool on_area_chain(int descriptor, const engine::WorkArea& area) {
  const engine::SlotTable& table = engine::engine().index_descriptors;
  int steps = table.count();
  for (int i = area.first_index; i >= 0 && steps-- > 0; i = table.next(i)) {
    if (i == descriptor) return true;
  }
  return false;
}

void free_expressions(IndexDescriptor& entry) {
  expr::free_expression(static_cast<uint8_t*>(entry.key));
  expr::free_expression(static_cast<uint8_t*>(entry.condition));
  entry.key = nullptr;
  entry.condition = nullptr;
}

void unlink_from_area(int descriptor, IndexDescriptor& entry) {
  engine::WorkArea* area = descriptor_area(entry);
  if (area == nullptr) return;
  if (area->first_index == descriptor) area->first_index = entry.next;
  if (area->selected_index == descriptor) area->selected_index = -1;
}

}  // namespace

std::string index_file_name(std::string_view name) {
  return engine::default_extension(name, ".NTX");
}

int open_index_file(std::string_view full_name, bool read_only, bool exclusive) {
  const int descriptor = take_descriptor(-1);
  if (descriptor < 0) return -1;
  IndexDescriptor& entry = *descriptor_at(descriptor);
  const size_t length = std::min(full_name.size(), static_cast<size_t>(kIndexNameSize - 1));
  std::memcpy(entry.file_name, full_name.data(), length);
  entry.owner_task = GetCurrentTask();
  // An exclusive table keeps its indexes to itself, as it keeps its memo file.
  const int sharing = exclusive ? engine::kOpenExclusive : engine::kOpenShared;
  const int mode = read_only ? sharing | engine::kOpenReadOnly : sharing;
  entry.file = engine::open_file(entry.file_name, mode);
  if (entry.file == -1) {
    give_back_descriptor(descriptor);
    return -1;
  }
  if (read_header(entry) != 0) {
    _lclose(entry.file);
    give_back_descriptor(descriptor);
    return -1;
  }
  entry.unique = header_is_unique(entry.header) ? 1 : 0;
  entry.descending = header_is_descending(entry.header) ? 1 : 0;
  return descriptor;
}

void attach_index(int descriptor, int area_index) {
  engine::WorkArea* area = engine::work_area_at(area_index);
  IndexDescriptor* entry = descriptor_at(descriptor);
  if (area == nullptr || entry == nullptr) return;
  if (area->first_index >= 0) {
    engine::engine().index_descriptors.link_before(area->first_index, descriptor);
  }
  entry->work_area = static_cast<int16_t>(area_index);
  area->first_index = static_cast<int16_t>(descriptor);
  area->selected_index = static_cast<int16_t>(descriptor);
  // The records read ahead so far were read before the index's header was: another program
  // may have re-keyed one of them since, and the index, whose version is now the one it knows,
  // would find it by the new key while the window still showed it as it was.
  engine::forget_read_ahead(*area);
}

int close_index(int descriptor) {
  forget_victim(descriptor);
  IndexDescriptor* entry = descriptor_at(descriptor);
  const engine::WorkArea* area = entry ? descriptor_area(*entry) : nullptr;
  if (entry == nullptr || (entry->work_area >= 0 && (area == nullptr ||
                                                     !on_area_chain(descriptor, *area)))) {
    engine::report_error(engine::kErrIndexClose);
    return -1;
  }
  int result = 0;
  if (descriptor_read_only(*entry)) {
    drop_pages(*entry, true);
  } else {
    if (release_index(descriptor) != 0) result = -1;
    if (drop_pages(*entry, false) != 0) result = -1;
  }
  if (_lclose(entry->file) != 0) {
    engine::report_error(engine::kErrIndexClose, entry->file_name);
    result = -1;
  }
  free_expressions(*entry);
  unlink_from_area(descriptor, *entry);
  give_back_descriptor(descriptor);
  return result;
}

}  // namespace kordin::index
