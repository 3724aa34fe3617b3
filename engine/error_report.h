// The error record, the pending-error flag and the error text, and how KDERROR fills them.
#pragma once

#include <cstdint>

#include "kordin_types.h"

namespace kordin::engine {

// The window parts' message box; without a window system it follows the unattended rule.
// MB_TASKMODAL | MB_ICONHAND.
constexpr UINT kErrorBoxStyle = 0x2010;

// Shows message `number` in a message box with `prefix`, captioned with the task's error
// caption; returns the MessageBox result.
int show_error_box(int number, const char* prefix);

// Reports the selected index of a work area for the error record: its 1-based number and file
// name. Set by the index layer; without it no index is named.
using IndexDescriber = bool (*)(int descriptor, int16_t* number, const char** file_name);
void set_index_describer(IndexDescriber describer);

// Clears the recorded error (tests).
void clear_recorded_error();

}  // namespace kordin::engine
