// Global memory: blocks named by 16-bit handles from one handle table.
//
// GlobalAlloc gives a handle; GlobalLock gives the block's address (a movable block keeps its
// address while it is locked, and GlobalReAlloc of a movable block may move it). Freeing a
// block invalidates its handle; a later GlobalAlloc may issue the same number again.
#pragma once

#include "kordin_win.h"

namespace kordin::platform {
// The number of blocks in use, for tests that look for leaks.
int global_blocks_in_use();
}  // namespace kordin::platform
