// The engine's dialogs (dialogs/) sit below the engine: it gives them the task's language, the
// error box and the description of a table. Part of the library's installation list.
#pragma once

namespace kordin::engine {

void install_dialog_services();

}  // namespace kordin::engine
