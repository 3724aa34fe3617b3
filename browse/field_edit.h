// The field edit: a "FieldEdit" window laid exactly over a cell of a browse window, holding an
// EDIT control whose keystrokes the field's type filters. Enter writes the record, Escape
// leaves it; one field edit exists at a time in the whole engine.
#pragma once

#include "browse/window_record.h"
#include "kordin_types.h"

namespace kordin::browse {

// Control id of the EDIT control and the commands of the "FieldEdit" window.
constexpr int kFieldEditControl = 100;
constexpr int kFieldEditAccept = 1;
constexpr int kFieldEditCancel = 2;

// Whether a field edit window exists, and the browse window that owns it.
bool field_edit_active();
HWND field_edit_owner();
// The "FieldEdit" window and its EDIT control (0 when no field edit is up).
HWND field_edit_window();
HWND field_edit_control();

// A double click at client x of a browse window in edit mode: the checks every browse window
// makes (503, 505) and then the field edit of the cell under the mouse, or 501 / 502.
void double_click_edit(WindowRecord& record, int x);

// The browse window is going: a field edit it owns is no longer active.
void forget_field_edit(HWND browse_window);

// Registers "FieldEdit" with KDEDITFIELDPROC.
void install_field_edit();

}  // namespace kordin::browse
