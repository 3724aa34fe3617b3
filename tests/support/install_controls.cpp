// Linked into the test binaries that make windows: the controls are installed before any test
// runs, as the library's load entry installs them (library/library_entry.cpp).
#include "platform/controls/controls.h"

namespace {

const bool kInstalled = (kordin::controls::install_controls(), true);

}  // namespace
