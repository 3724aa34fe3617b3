// The format table: the edit controls of host forms that carry an input format, with the
// window procedure each had before, and the control whose check failed and has the focus back.
#pragma once

#include <cstdint>

#include "kordin_win_dialogs.h"
#include "kordin_win_gdi.h"
#include "kordin_win_kernel.h"

namespace kordin::editors {

constexpr int kFormatEntries = 256;

// The block each entry owns (a global memory block).
struct FormatBlock {
  WNDPROC saved_procedure;
  int16_t width;
  int16_t type;
  int16_t decimals;
};

struct FormatEntry {
  HWND top_level = 0;
  HWND control = 0;  // 0 = free
  HGLOBAL block = 0;
};

// The entry of `control`, or null.
FormatEntry* find_format(HWND control);
// Takes the first free entry with a new block for `control`; null when the table is full or
// memory runs out.
FormatEntry* add_format(HWND control, const FormatBlock& block);
// Frees the entry of `control` and its block.
void remove_format(HWND control);
// A copy of an entry's block.
FormatBlock format_of(const FormatEntry& entry);

// The control whose check failed and that has the focus back (0 none).
HWND error_control();
void set_error_control(HWND control);

}  // namespace kordin::editors
