// The classes the window system provides: dialogs and the menu popup of its own, and the
// controls of platform/controls, which sit above the window manager and hand it their
// registration through set_control_classes.
#include "platform/display/display.h"
#include "platform/user/control_support.h"
#include "platform/user/paint.h"
#include "platform/user/window_table.h"

namespace kordin::user {

void register_menu_class();
void register_dialog_class();

namespace {

ControlClasses g_control_classes = nullptr;
bool g_registered = false;
bool g_controls_registered = false;

void register_control_classes() {
  if (g_controls_registered || !g_control_classes) return;
  g_controls_registered = true;
  g_control_classes();
}

}  // namespace

void set_control_classes(ControlClasses register_classes) {
  g_control_classes = register_classes;
  // The built-in classes were registered before the controls came: add theirs now.
  if (g_registered) register_control_classes();
}

void ensure_built_in_classes() {
  if (g_registered) return;
  g_registered = true;
  display::set_compositor(compose_desktop);
  register_menu_class();
  register_dialog_class();
  register_control_classes();
}

}  // namespace kordin::user
