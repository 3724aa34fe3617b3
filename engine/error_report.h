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

// Clears the recorded error (tests).
void clear_recorded_error();

}  // namespace kordin::engine
