// The seams of navigation that later layers fill: the selected index (key order), the filter,
// and the relations that reposition child tables after a read. Until a layer sets its hooks,
// navigation runs in natural order, unfiltered, without relations.
#pragma once

#include <cstdint>

#include "engine/record_io.h"
#include "engine/work_area.h"

namespace kordin::engine {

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

// The moves the exports make: filtered when the work area has a filter, else plain.
int top_of_view(WorkArea& area);
int bottom_of_view(WorkArea& area);
int skip_in_view(WorkArea& area, int32_t k);
// The records passing the filter; the record count without a filter. -1 on failure.
int32_t count_in_view(WorkArea& area);

void follow_relations(WorkArea& parent);

}  // namespace kordin::engine
