/*
 * Passes a callback to the window manager, which can then register the control classes itself, and
 * makes the printer drivers known straight away.
 */
#include "platform/controls/controls.h"

#include "platform/user/control_support.h"

namespace kordin::controls {

void register_button_class();
void register_static_class();
void register_edit_class();
void register_scroll_bar_class();
void register_list_box_class();
void register_printer_drivers();

namespace {

void register_control_classes() {
  register_button_class();
  register_static_class();
  register_edit_class();
  register_scroll_bar_class();
  register_list_box_class();
}

}  // namespace

void install_controls() {
  // Nothing is registered yet: the callback runs when the window manager calls it.
  user::set_control_classes(register_control_classes);
  // The printer drivers' setup dialogs are made of controls.
  register_printer_drivers();
}

}  // namespace kordin::controls
