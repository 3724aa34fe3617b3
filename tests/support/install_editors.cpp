// Linked as objects into the test binaries of the editors: installed before any test runs, as
// the library's installation list installs it (library/install_layers.cpp).
#include "editors/editors_layer.h"

namespace {

const bool kInstalled = (kordin::editors::install_editors_layer(), true);

}  // namespace
