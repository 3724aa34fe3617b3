// The dialog manager's per-dialog record.
#pragma once

#include "kordin_win_dialogs.h"
#include "kordin_win_kernel.h"

namespace kordin::user {

struct DialogData {
  DLGPROC proc = nullptr;
  LONG_PTR msg_result = 0;  // DWL_MSGRESULT
  LONG_PTR user = 0;        // DWL_USER
  HFONT font = 0;
  bool own_font = false;
  int def_id = IDOK;
  HWND saved_focus = 0;
  bool modal = false;
  bool ended = false;
  int result = 0;
  int unattended_id = 0;    // 0: the default button
};

// The record of a dialog window, or null.
DialogData* dialog_data(HWND dialog);
// Reads or writes a dialog's DWL_ slot; false when the window is no dialog or the index none.
bool dialog_slot(HWND dialog, int index, LONG_PTR* value, bool write);
// The focus moved to `control` inside `dialog`: the default button follows it.
void dialog_note_focus(HWND dialog, HWND control);
// Sets the focus to a control as the keyboard does (an edit's text is selected).
void dialog_focus_control(HWND dialog, HWND control);
// Presses a control the way its mnemonic or Enter does.
void dialog_press(HWND dialog, int id);

}  // namespace kordin::user
