// Creating an index file and rebuilding the indexes of a table.
#pragma once

#include <string_view>

namespace kordin::index {

// Rebuilds one index of the work area at `area` (`descriptor` >= 0) or all of them in chain
// order (-1), stopping at the first failure, under the whole-file lock. The work area's
// position, record buffer and the current work area are as they were afterwards. 0, -1 after
// a reported error, -2 when another program holds the table or an index.
int reindex(int area, int descriptor);

// Creates (replacing) the index file `name` (.NTX added) for the current work area with the
// key and, when not empty, the condition, builds it and selects it. Returns the descriptor,
// -1 after a reported error (nothing stays open), -2 when another program holds the table.
int create_index(std::string_view name, std::string_view key, std::string_view condition);

// Gives table maintenance (pack) its reindex. Library load calls it once; tests call it.
void install_build_layer();

}  // namespace kordin::index
