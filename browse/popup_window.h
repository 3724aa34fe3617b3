// KDBROWSE's window: where it goes, its style, and the loop that runs it.
#pragma once

#include "kordin_win.h"

#include "kordin.h"

namespace kordin::browse {

// Registers "BrowseWindow" with KDPOPUPPROC (again, when it was registered without it).
void register_browse_class();

}  // namespace kordin::browse
