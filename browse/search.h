// Finding records in a browse window: the Search dialog and Find Next (F3) look for a text in
// the shown columns of each record from the current one on; the quick search seeks in the
// window's index while the user types, showing what was typed in the caption.
#pragma once

#include "browse/window_record.h"
#include "kordin_win_dialogs.h"
#include "kordin_win_kernel.h"

namespace kordin::browse {

constexpr int kSearchLabel = 128;
constexpr int kSearchEdit = 129;

// The Search dialog's template for a language index (0, 3..7; others English).
UINT search_template(int language);

// Commands 212 (Search..., with the dialog) and 211 (Find Next, the window's last text).
void search(WindowRecord& record, int command);

// A character typed into the window (anything but Enter).
void quick_search(WindowRecord& record, int character);

// Takes the quick-search text, and its suffix in the caption, away.
void clear_quick_search(WindowRecord& record);

// The caption: the title, and while a quick search runs, "   Quick " and the typed text.
void show_quick_search(const WindowRecord& record);

}  // namespace kordin::browse

namespace kordin::browse {

// Moves the bar to record `found` when a row shows it; otherwise scrolls the window to it,
// with `input` (212 or WM_CHAR) as the last input so that the thumb fills from it.
void show_found(WindowRecord& record, int32_t found, int16_t input);

}  // namespace kordin::browse
