#include "library/install_layers.h"

#include "platform/controls/controls.h"

namespace kordin::library {

void install_layers() {
  controls::install_controls();
}

}  // namespace kordin::library
