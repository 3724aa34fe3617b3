// The classes the window system provides: dialogs, controls and the menu popup.
#include "platform/display/display.h"
#include "platform/user/user_internal.h"

namespace kordin::user {

void register_menu_class();
void register_dialog_class();
void register_button_class();
void register_static_class();
void register_edit_class();
void register_scroll_bar_class();

void ensure_built_in_classes() {
  static bool done = false;
  if (done) return;
  done = true;
  display::set_compositor(compose_desktop);
  register_menu_class();
  register_dialog_class();
  register_button_class();
  register_static_class();
  register_edit_class();
  register_scroll_bar_class();
}

}  // namespace kordin::user
