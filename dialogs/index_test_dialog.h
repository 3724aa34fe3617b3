// The progress dialog of the index test: the index-build dialog's templates and layout, ending
// with -1 when the index is consistent and 0 otherwise.
#pragma once

#include <string>

#include "dialogs/index_dialog.h"
#include "kordin_win_dialogs.h"

KORDIN_API BOOL KDINDEXTESTDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

namespace kordin::dialogs {

// Shows the dialog and runs the check in it: the check's result (-1 consistent, 0 not), or 0
// when the dialog ended without running it.
int run_index_test_dialog(int language, const std::string& name, const ProgressJob& job);

}  // namespace kordin::dialogs
