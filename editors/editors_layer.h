// What the editors set up when the library is loaded.
#pragma once

#include "kordin_win_dialogs.h"
#include "kordin_win_gdi.h"

namespace kordin::editors {

// Keeps the system's grey-text colour as it was at library start (KDCTLGRAYRESET puts it back).
void install_editors_layer();

// Printing sits above the editors, so the installation list hands its memo printing in: it
// prints the EDIT control `edit` of the editor `owner` (0 printed, 1 failed). The memo
// editor's Print command does nothing until one is set.
using MemoTextPrinter = int (*)(HINSTANCE instance, HWND owner, HWND edit);
void set_memo_text_printer(MemoTextPrinter printer);

}  // namespace kordin::editors
