/*
 * Keeps the one EngineState and finds work areas in it, and gives access to the record count and
 * header length in a work area's header copy.
 */
#include "engine/engine_state.h"

#include <cstring>

namespace kordin::engine {

EngineState& engine() {
  static EngineState state;
  return state;
}

bool is_open_area(int index) {
  const EngineState& state = engine();
  // Bounds come first, as the open flag is looked up by this index.
  return index >= 0 && static_cast<size_t>(index) < state.open_areas.size() &&
         state.open_areas[static_cast<size_t>(index)] && state.work_areas.exists();
}

WorkArea* work_area_at(int index) {
  if (!is_open_area(index)) return nullptr;
  return engine().work_areas.at<WorkArea>(index);
}

WorkArea* current_work_area() { return work_area_at(engine().current_area); }

int32_t cached_record_count(const WorkArea& area) {
  int32_t count;
  std::memcpy(&count, area.header_copy + 4, sizeof count);
  return count;
}

void set_cached_record_count(WorkArea& area, int32_t count) {
  std::memcpy(area.header_copy + 4, &count, sizeof count);
}

uint16_t header_length(const WorkArea& area) {
  // Low byte first: 0x61 0x00 gives 97.
  return static_cast<uint16_t>(area.header_copy[8] | (area.header_copy[9] << 8));
}

}  // namespace kordin::engine
