// The lock the engine last found held by another program, kept so that a host can say which
// lock of which file stopped it ("record 12 of CUST.DBF is locked by another program"): the
// engine's own error is only "File lock error".
#pragma once

#include <string>

#include "engine/locks.h"

namespace kordin::engine {

// Notes that `range` of `file` stayed busy (held by another program).
void note_busy_lock(HFILE file, LockRange range);

// Forgets the lock noted when it is `range` of `file`, now granted after all.
void forget_busy_lock(HFILE file, LockRange range);

// The last lock noted, in words; empty when none was noted since the last call.
std::string take_busy_lock_text();

}  // namespace kordin::engine
