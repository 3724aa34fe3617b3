/*
 * Connects the browse windows to the engine by handing it callbacks for closing, index checks, the
 * popup window class and field editing.
 */
#include "browse/browse_layer.h"

#include "browse/browse_windows.h"
#include "browse/declarations.h"
#include "browse/field_edit.h"
#include "browse/popup_window.h"
#include "engine/seams.h"

namespace kordin::browse {

void install_browse_layer() {
  // Repeated calls must not register the close step twice; the hooks below are simply set again.
  static bool step_added = false;
  if (!step_added) engine::add_close_step(free_browse_definition);
  step_added = true;

  // Starting from the present hooks preserves the members not assigned here.
  engine::CloseHooks close = engine::close_hooks();
  close.browse_shows_area = any_window_shows_area;
  close.task_has_browse = task_has_slot;
  engine::set_close_hooks(close);
  engine::set_browse_index_check(any_window_uses_index);
  engine::set_window_class_procedure(engine::kBrowseWindowClass, KDPOPUPPROC);
  install_field_edit();
}

}  // namespace kordin::browse
