// The library's window classes: "BrowseWindow", "FieldEdit" and "MemoEdit", registered at
// library load. The layers that own their windows set the procedures; until one does, a class
// answers with DefWindowProc.
#pragma once

#include "kordin_win_gdi.h"
#include "kordin_win_menus.h"

namespace kordin::engine {

// Registers the three classes; false when a registration fails. The memo editor's class menu
// follows the loading task's language.
bool register_window_classes(int language);

}  // namespace kordin::engine
