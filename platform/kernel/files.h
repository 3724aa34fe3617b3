// Files: OpenFile with its modes and share rules, and the _l/_h read, write, seek and close calls.
//
// Share modes are whole-file flock() locks taken without waiting: a shared one for deny-none
// (and compatibility) opens, an exclusive one for exclusive and deny-write/deny-read opens. So an
// exclusive open fails while any other open exists, in this process or another, and a shared
// open fails while another holds the file exclusively. Names are DOS names (dos_names.h).
// Handles are small numbers from a process-wide table; HFILE_ERROR (-1) reports a failure.
#pragma once

#include "kordin_win.h"

namespace kordin::platform {
// The POSIX descriptor behind a handle, -1 when it is not open (for the lock primitives).
int file_descriptor(HFILE file);
// The number of handles open in this process.
int open_file_count();
}  // namespace kordin::platform
