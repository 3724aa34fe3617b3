#include "browse/browse_layer.h"

#include "browse/browse_windows.h"
#include "browse/declarations.h"
#include "browse/field_edit.h"
#include "browse/popup_window.h"
#include "engine/layers.h"
#include "engine/tables.h"
#include "engine/window_classes.h"
#include "index/index_layer.h"

namespace kordin::browse {

void install_browse_layer() {
  static bool step_added = false;
  if (!step_added) engine::add_close_step(free_browse_definition);
  step_added = true;

  engine::CloseHooks close = engine::close_hooks();
  close.browse_shows_area = any_window_shows_area;
  close.task_has_browse = task_has_slot;
  engine::set_close_hooks(close);
  index::set_browse_index_check(any_window_uses_index);
  engine::set_window_class_procedure(engine::kBrowseWindowClass, KDPOPUPPROC);
  install_field_edit();
}

namespace {
// The shared library installs the layer when it is loaded; test binaries call it themselves.
const bool g_registered = engine::register_layer(install_browse_layer);
}  // namespace

}  // namespace kordin::browse
