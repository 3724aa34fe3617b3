// The layers above the engine (indexes, memos, browse windows ...) plug their functions into the
// engine's hooks. Each registers an installer when the library is loaded into a process; library
// load runs them all, once, before anything else can call the engine.
#pragma once

namespace kordin::engine {

using LayerInstaller = void (*)();

// Adds an installer (from a static object of the layer); returns true so it can initialise one.
bool register_layer(LayerInstaller installer);

// Runs every registered installer (library load).
void install_layers();

}  // namespace kordin::engine
