// What the index layer gives the engine: key-order navigation, the index lock protocol, closing
// indexes with their table, naming the selected index in error records; and what it asks of
// the browse windows.
#pragma once

#include <cstdint>

namespace kordin::index {

// Sets the engine's hooks to this layer's functions. Library load calls it once.
void install_index_layer();

// Positions the index on the entry of `record`, whose fields are in the owning work area's
// current record buffer: 0 found, -3 not in the index, -1 after an error, -2 busy.
int find_record_entry(int descriptor, int32_t record);

bool browse_uses_index(int descriptor);

// Whether a browse window shows the work area (0-based): deselecting is refused then.
bool browse_shows_area(int area);

}  // namespace kordin::index
