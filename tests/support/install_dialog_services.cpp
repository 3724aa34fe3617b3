// Linked as objects into the test binaries of the engine's dialogs: installed before any test
// runs, as the library's installation list installs it (library/install_layers.cpp).
#include "engine/dialog_services.h"

namespace {

const bool kInstalled = (kordin::engine::install_dialog_services(), true);

}  // namespace
