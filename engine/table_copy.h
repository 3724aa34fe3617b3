// Copying a table: its structure alone, or with the records that pass its filter (in the order
// of its selected index, without the records marked deleted) and their memos moved into the
// new memo file.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/field_descriptor.h"
#include "engine/work_area.h"

namespace kordin::engine {

// Locks the whole table, asking the retry question `message` while it is busy: true when held.
bool lock_whole_table(WorkArea& area, int message);

// The work area's field table, copied (it goes with the work area when that is closed).
std::vector<FieldDescriptor> field_table(const WorkArea& area);

// KDCOPYSTRUC and KDCOPY after the automatic selection: -1 when the new table was made (and
// left closed), 0 on failure. A target naming the source table itself is refused with 340.
int16_t copy_structure(int source, const char* name);
int16_t copy_table(int source, const char* name);

// True when the memos of a copy from `source` into `target` can be moved: both tables'
// memo files open.
bool memos_movable(WorkArea& source, WorkArea& target);

}  // namespace kordin::engine
