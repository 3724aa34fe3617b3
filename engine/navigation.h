// The seams of navigation that later layers fill: the selected index (key order), the filter,
// and the relations that reposition child tables after a read. Until a layer sets its hooks,
// navigation runs in natural order, unfiltered, without relations.
#pragma once

#include <cstdint>

#include "engine/record_io.h"
#include "engine/work_area.h"

namespace kordin::engine {

// Key order, asked of the index layer for the selected index descriptor (0-based).
struct IndexNavigation {
  // Positions at the first or the last key: 0 positioned, 3 empty index, negative error.
  int (*index_top)(int descriptor) = nullptr;
  int (*index_bottom)(int descriptor) = nullptr;
  // Skips n keys: 0 with the number of keys actually moved in `moved`, -1 after an error,
  // -2 when the index stayed locked by another program for the whole retry time.
  int (*index_skip)(int descriptor, int32_t n, int32_t* moved) = nullptr;
  // The record number of the current key.
  int32_t (*index_key_record)(int descriptor) = nullptr;
  // Positions on the entry (key of the current record buffer, record): 0 found, -3 not found,
  // -1 error.
  int (*index_find_entry)(int descriptor, int32_t record) = nullptr;
  // True when the current key is the key of the work area's record buffer (optional).
  bool (*index_key_matches)(int descriptor) = nullptr;
  // The update counter of the index as this program last saw it (optional).
  uint16_t (*index_version)(int descriptor) = nullptr;
};
void set_index_navigation(const IndexNavigation& hooks);
// True when navigation of the work area follows its selected index.
bool index_order(const WorkArea& area);

// Reads the record of the current key of `descriptor`, which an index step just found: a
// result code as read_record's, or kMoveStale when, in lock mode 1, the record once locked no
// longer carries that key (another program changed it meanwhile) and the step must be made
// again. How many times a step is made again before the move counts as busy:
constexpr int kStaleSteps = 100;
int read_found_record(WorkArea& area, int descriptor, int32_t record, bool relations = true);

// Positions the selected index on the entry of record r: 0, -3 (not in the index), -1, -2.
// A step of a walk (`walking`) may trust what the index showed a moment ago.
int index_position(WorkArea& area, int32_t record, bool walking = false);

// The filter layer: moves that skip records failing the work area's filter, with the result
// codes of the unfiltered moves, and the number of records passing it.
struct FilterNavigation {
  int (*filtered_top)(WorkArea& area) = nullptr;
  int (*filtered_bottom)(WorkArea& area) = nullptr;
  int (*filtered_skip)(WorkArea& area, int32_t k) = nullptr;
  int32_t (*count_passing)(WorkArea& area) = nullptr;
};
void set_filter_navigation(const FilterNavigation& hooks);

// The moves the exports make: filtered when the work area has a filter, else plain.
int top_of_view(WorkArea& area);
int bottom_of_view(WorkArea& area);
int skip_in_view(WorkArea& area, int32_t k);
// The records passing the filter; the record count without a filter. -1 on failure.
int32_t count_in_view(WorkArea& area);

// Repositions the tables related to `parent` after its record was read.
using RelationFollower = void (*)(WorkArea& parent);
void set_relation_follower(RelationFollower follower);
void follow_relations(WorkArea& parent);

}  // namespace kordin::engine
