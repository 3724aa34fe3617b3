// The controls: static (text, icon), button (push, default, check, radio, group box), edit
// (single and multi line) and scroll bar windows, built on the window manager of platform/user.
#pragma once

namespace kordin::controls {

// Hands the window manager the control classes ("STATIC", "BUTTON", "EDIT", "SCROLLBAR",
// "LISTBOX") and makes the built-in printer driver modules known, which
// it registers with its own built-in classes. Part of the library's installation list; test binaries that
// make controls call it themselves.
void install_controls();

}  // namespace kordin::controls
