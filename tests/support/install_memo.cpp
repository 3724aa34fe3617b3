// Linked as objects into the test binaries of the memo layer: installed before any test
// runs, as the library's installation list installs it (library/install_layers.cpp).
#include "memo/memo_maintenance.h"

namespace {

const bool kInstalled = (kordin::memo::install_memo_maintenance(), true);

}  // namespace
