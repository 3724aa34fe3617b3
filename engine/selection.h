// Choosing the current work area: automatic selection by task and top-level window, the window
// selection table, and selecting a work area by index.
#pragma once

#include "engine/work_area.h"
#include "kordin_types.h"

namespace kordin::engine {

// With the automatic selection flag set, makes the work area registered for the calling task
// and its focused top-level window current (re-reading its record when `reread`). Returns 1
// when a work area is current for the call, 0 after reporting 1409 (or quietly, once, when
// the quiet selection flag is set).
int automatic_selection(bool reread);

// Automatic selection, then the current work area; null after 1409 (reported once).
WorkArea* require_current_area(bool reread);

// Records that the calling task (and its focused window) uses work area `number` (1-based).
// Returns 1, or 0 after 2002.
int remember_selection(int number);

// Makes the work area at `index` current when it is open; returns the index current before.
// A negative index changes nothing.
int select_work_area(int index);

// Clears the calling task's selection entries naming work area `number`, then gives the task
// a default entry again if it lost it.
void forget_selection_of_area(int number);

// The top-level window holding the keyboard focus, 0 when none.
HWND focus_top_level_window();

}  // namespace kordin::engine
