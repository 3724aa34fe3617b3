// KDBROWSE's window: where it goes, its style, and the loop that runs it.
#pragma once

#include "engine/work_area.h"
#include "kordin.h"

namespace kordin::browse {

// The values the window about to be made copies at WM_CREATE (a joined window then changes
// those that differ).
void prepare_pending(engine::WorkArea& area, int area_index, int descriptor, int16_t edit_mode,
                     const char* title, int32_t* result, HWND owner, int slot_number);

// Makes the record of a browse window from the pending values and fills it (WM_CREATE).
void make_window_record(HWND window);

// Registers "BrowseWindow" with KDPOPUPPROC (again, when it was registered without it).
void register_browse_class();

}  // namespace kordin::browse
