// What the expression layer gives the engine: filtered navigation, the expressions of
// relations, and freeing a work area's filter and locate condition when its table is closed.
#pragma once

namespace kordin::expr {

// Fills the engine's filter and relation seams (engine/seams.h). Part of the library's
// installation list; calling it again changes nothing.
void install_expression_layer();

}  // namespace kordin::expr
