// Printing the memo editor's text: the EDIT control's own lines, as many to a page as the
// printer's font allows, each cut at the printable width; no header, footer or margin.
#pragma once

#include "kordin_win_dialogs.h"
#include "kordin_win_gdi.h"

namespace kordin::print {

// 0 when printed (or nothing to print: a memo of no lines makes no job), 1 when no printer
// context could be made or the job failed.
int print_memo_text(HINSTANCE instance, HWND owner, HWND edit);

}  // namespace kordin::print
