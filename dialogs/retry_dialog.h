// The retry question shown when a file or record is busy: "Yes" retries, "No" gives up.
#pragma once

#include <string>

#include "kordin_types.h"
// The dialog procedure of the retry dialog (templates 297, 407, 447, 467, 477, 427).
KORDIN_API BOOL KDRETRYDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

namespace kordin::dialogs {

// The retry dialog's template for a language index (0, 3..7; others English).
UINT retry_template(int language);
// The caption the dialog shows: the task's error caption, or "Kordin" for "Kordin Error"
// in any case.
std::string retry_caption(const std::string& error_caption);

// Shows the retry dialog modally, owned by the focus window, asking message `message`
// (its English number) in `language`. Returns 1 to retry, 0 to give up (also when the
// dialog cannot be shown, and unattended).
int show_retry_dialog(int language, const std::string& error_caption, int message);

}  // namespace kordin::dialogs
