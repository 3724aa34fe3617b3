// The Filter dialog: the text of a filter expression, kept with Set Filter or emptied with
// Remove Filter.
#pragma once

#include <string>

#include "kordin_types.h"
// The dialog procedure of the Filter dialog (templates 201, 404, 444, 464, 474, 424).
KORDIN_API BOOL KDFILTERDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

namespace kordin::dialogs {

constexpr int kFilterEdit = 202;
constexpr int kSetFilter = 291;
constexpr int kFilterTextLength = 127;  // the dialog's buffer holds 128 bytes

// The Filter dialog's template for a language index (0, 3..7; others English).
UINT filter_template(int language);

// Shows the Filter dialog owned by `owner` with `text`; afterwards `text` holds what the user
// set (empty to remove the filter). False when the dialog could not be shown or was closed
// without a choice.
bool run_filter_dialog(HWND owner, int language, std::string& text);

}  // namespace kordin::dialogs
