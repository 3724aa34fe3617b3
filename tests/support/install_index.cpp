// Linked as objects into the test binaries of the index layer: installed before any test
// runs, as the library's installation list installs it (library/install_layers.cpp).
#include "index/build_reindex.h"
#include "index/index_layer.h"

namespace {

const bool kInstalled =
    (kordin::index::install_index_layer(), kordin::index::install_build_layer(), true);

}  // namespace
