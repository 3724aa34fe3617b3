#include "browse/browse_layer.h"

#include "browse/declarations.h"
#include "engine/layers.h"
#include "engine/tables.h"

namespace kordin::browse {

void install_browse_layer() {
  static bool step_added = false;
  if (!step_added) engine::add_close_step(free_browse_definition);
  step_added = true;
}

namespace {
// The shared library installs the layer when it is loaded; test binaries call it themselves.
const bool g_registered = engine::register_layer(install_browse_layer);
}  // namespace

}  // namespace kordin::browse
