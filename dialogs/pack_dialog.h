// The progress dialog of pack (templates 158, 405 French, 445 German, 465 Italian, 475 Dutch,
// 425 Spanish): the file being packed (160), the percentage (101) and the bar (161); the memo
// phase shows the memo file's name and a bar starting again at 0%.
#pragma once

#include <string>

#include "dialogs/index_dialog.h"
#include "kordin_win_dialogs.h"

// The dialog procedure of the pack progress dialog: it runs the pack on its first paint and
// ends with 0 after a pack that succeeded.
KORDIN_API BOOL KDPACKDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

namespace kordin::dialogs {

// The pack dialog's template for a language index (0, 3..7; others English).
UINT pack_dialog_template(int language);

// Shows the pack dialog owned by `owner` for the table `name` and runs the job in it. Returns
// the job's result, or job.not_run when the dialog could not run it.
int run_pack_dialog(HWND owner, int language, const std::string& name, const ProgressJob& job);

// Starts another phase on the dialog a job reports to (its `sink`): the new name and 0%.
void begin_progress_phase(void* sink, const char* name);

}  // namespace kordin::dialogs
