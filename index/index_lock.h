// The index lock: one byte at 1,000,000,000 of the NTX file (engine/locks.h), and the update
// counter in the header that tells a program, when it locks, whether another one changed the
// file since it last looked.
#pragma once

#include "engine/work_area.h"
#include "index/descriptor.h"

namespace kordin::index {

// Locks the index unless it is locked already or its table is read-only. Re-reads the
// header; when its version moved, the cached pages and the path are written back and dropped
// and the file length is forgotten. Returns 0, -2 when another program holds the lock, or -1
// after 610 or 640.
int lock_index(int descriptor, int retry_seconds = 0);

// Writes the changed pages, and the header when its version moved, then unlocks: 0 or -1.
int release_index(int descriptor);

// Releases every index of the work area (the lock layer's releaser): 0 or -1.
int release_area_indexes(engine::WorkArea& area);

}  // namespace kordin::index
