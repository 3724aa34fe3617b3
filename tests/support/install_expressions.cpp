// Linked as objects into the test binaries of filters and the expressions of relations: installed before any test
// runs, as the library's installation list installs it (library/install_layers.cpp).
#include "expr/expression_layer.h"

namespace {

const bool kInstalled = (kordin::expr::install_expression_layer(), true);

}  // namespace
