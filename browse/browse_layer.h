// The browse windows' part in the engine: what a close frees of a browse definition, and the
// refusals of closing and deselecting while a browse window shows a table or an index.
#pragma once

namespace kordin::browse {

// Fills the engine's hooks (library load; test binaries call it themselves).
void install_browse_layer();

}  // namespace kordin::browse
