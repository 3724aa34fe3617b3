// The menus of a browse window: TeditMenu (or JoinMenu) in the task's language with the print
// item appended, the items KDBROWSE takes away, and the user menu a work area declares.
#pragma once

#include "browse/window_record.h"
#include "kordin_win_menus.h"

namespace kordin::browse {

// The menu bar of a new popup browse (or joined window) in `language`, with the print item of
// the work area's definition; 0 when the work area asks for no menu bar.
HMENU load_browse_menu(const engine::BrowseDefinition& definition, int language, bool joined);

// What KDBROWSE's arguments and the work area take away from a popup browse's menu, and the
// check mark of Lowercase following the window.
void adjust_browse_menu(HWND window, bool filter_command, bool edit_menu, bool has_join,
                        bool lowercase);

// The user menu declared for the work area, added to the window's menu bar (one made when it
// has none). 1317 or 1290 stop it; what was appended stays.
void build_user_menu(HWND window, const engine::BrowseDefinition& definition);

}  // namespace kordin::browse
