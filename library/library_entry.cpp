// The shared library's load entry: it runs the installation list before any host can call in.
// Every seam it fills is a plain pointer, constant-initialised, so no other object of the
// library needs to have been initialised before it.
#include "library/install_layers.h"

namespace kordin::library {
namespace {

[[gnu::constructor]] void library_entry() { install_layers(); }

}  // namespace
}  // namespace kordin::library
