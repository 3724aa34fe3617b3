// The library's window classes: "BrowseWindow", "FieldEdit" and "MemoEdit", registered at
// library load. The layers that own their windows set the procedures; until one does, a class
// answers with DefWindowProc.
#pragma once

#include "kordin_win.h"

namespace kordin::engine {

enum EngineWindowClass { kBrowseWindowClass, kFieldEditClass, kMemoEditClass };

// Sets the window procedure of a class; takes effect for classes registered afterwards, and
// for a registered class through SetClassLong.
void set_window_class_procedure(EngineWindowClass which, WNDPROC procedure);

// Registers the three classes; false when a registration fails. The memo editor's class menu
// follows the loading task's language.
bool register_window_classes(int language);

}  // namespace kordin::engine
