// Keeping every index of a table current as its records are written and appended: the
// procedures the engine's record writer calls (engine/record_write.h).
#pragma once

#include <cstdint>

#include "engine/work_area.h"

namespace kordin::index {

// Enters the new record n (in the current buffer) into every index of the work area, in chain
// order. 0, -1 after an error, -2 when another program holds an index lock.
int keys_on_append(engine::WorkArea& area, int32_t n);

// Record n is about to be written: the stored record is in the first record buffer, the new
// contents in the current one. For every index whose key changed, or which has a condition,
// the old entry goes and the new one comes. 0, -1 or -2.
int keys_on_write(engine::WorkArea& area, int32_t n);

// The record could not be written: the indexes go back to what they held for it. After an
// append (also the first write of a record appended blank) record n leaves every index, its
// key taken from the current buffer; after a write the entries of the current buffer give way
// to those of the stored record (first record buffer) again. An index that cannot be put back
// is marked for rebuild (index_damage.h). The failed key changes above undo themselves.
void undo_keys_on_append(engine::WorkArea& area, int32_t n);
void undo_keys_on_write(engine::WorkArea& area, int32_t n);

}  // namespace kordin::index
