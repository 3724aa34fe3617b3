// What the filter layer gives the engine: filtered navigation, and freeing a work area's
// filter and locate condition when its table is closed.
#pragma once

namespace kordin::expr {

// Sets the engine's filter hooks. Library load calls it; calling it again changes nothing.
void install_filter_layer();

}  // namespace kordin::expr
