// The installation list: each layer above the one it extends hands its functions to the seams
// below (engine/seams.h for the data engine, platform/user for the controls). The shared
// library runs the list when it is loaded; a test binary calls the entries it needs itself.
#pragma once

namespace kordin::library {

void install_layers();

}  // namespace kordin::library
