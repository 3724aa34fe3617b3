// Global memory: blocks named by 16-bit handles from one handle table.
//
// GlobalAlloc gives a handle; GlobalLock gives the block's address, 16-byte aligned. Blocks are
// zero-filled when made (GMEM_ZEROINIT or not), so no caller ever reads stale bytes.
// GlobalReAlloc may move a movable block that is not locked; a fixed block, or a locked one,
// moves only when the call itself passes GMEM_MOVEABLE, else the call fails unless the block can
// change size where it is. Whoever may have moved a block locks it again. With GMEM_MODIFY only
// the kind (GMEM_MOVEABLE, GMEM_DISCARDABLE) changes. Requests above 1 GiB are refused.
// GlobalCompact answers the free memory capped at 16 MiB, 0 when the handle table is full.
// Freeing a block invalidates its handle; a later GlobalAlloc may issue the same number again,
// though handles go round the whole table first.
#pragma once

#include "kordin_win_kernel.h"

namespace kordin::kernel {
// The number of blocks in use, for tests that look for leaks.
int global_blocks_in_use();
}  // namespace kordin::kernel
