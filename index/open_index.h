// Opening, selecting and closing indexes of the current work area; index numbers are
// descriptor positions + 1.
#pragma once

#include <string_view>

#include "engine/work_area.h"

namespace kordin::index {

// Opens the index file `name` for the current work area (or for no table when none is
// current) and selects it; an index the calling task already has open under that name is
// selected again instead, unless the table was opened a second time. Returns the descriptor,
// or -1 after an error (nothing stays open).
int open_index(std::string_view name);

// Releases the selected index's pages and lock and selects `descriptor` when it is one of the
// current work area's indexes (otherwise none). Returns the previously selected descriptor, -1
// when none was.
int select_index(int descriptor);

// Releases and clears the selection of the work area.
void deselect_index(engine::WorkArea& area);

// The selected index of the current work area, else its first index, else -1.
int controlling_index();

// The first index of any work area whose stored name equals `name` exactly; -1 when none.
int find_area_index(std::string_view full_name);

// True when the descriptor is one of the area's indexes.
bool area_has_index(const engine::WorkArea& area, int descriptor);

// Closes every index of the work area (table close): false when one could not close.
bool close_area_indexes(engine::WorkArea& area);

}  // namespace kordin::index
