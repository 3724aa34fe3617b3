// Windows the engine has subclassed on behalf of an owner window (control browses, field
// editors), so that forgetting the owner puts every saved window procedure back.
#pragma once

#include "kordin_win_windows.h"

namespace kordin::engine {

constexpr int kSubclassEntries = 256;

// Subclasses `window` with `procedure` for `owner`; false when the table is full.
bool subclass_window(HWND owner, HWND window, WNDPROC procedure);

// The procedure `window` had before the engine subclassed it, or null.
WNDPROC saved_window_procedure(HWND window);

// Puts back the saved procedure of every window subclassed for `owner`.
void restore_subclassed_windows(HWND owner);

// Forgets every entry without touching the windows (library reset).
void clear_subclass_table();

}  // namespace kordin::engine
