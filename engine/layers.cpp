#include "engine/layers.h"

#include <vector>

namespace kordin::engine {

namespace {

// Built on first use: the registering objects of other layers may be made before this file's.
std::vector<LayerInstaller>& installers() {
  static std::vector<LayerInstaller> list;
  return list;
}

}  // namespace

bool register_layer(LayerInstaller installer) {
  installers().push_back(installer);
  return true;
}

void install_layers() {
  for (LayerInstaller installer : installers()) installer();
}

}  // namespace kordin::engine
