// Byte-range locks between programs.
//
// Open-file-description locks (F_OFD_SETLK): two handles of one process conflict like two DOS
// handles, and closing one handle never drops another handle's locks (the trap of classic POSIX
// record locks, which belong to the process). Other xBase programs on Linux lock the same byte
// ranges with POSIX locks; OFD locks and POSIX locks conflict with each other, so both sides see
// each other's locks. A file system that cannot lock answers `not_available`, which callers
// treat as granted.
#pragma once

#include <cstdint>

#include "kordin_types.h"

namespace kordin::kernel {

enum class LockResult { granted, busy, not_available, error };

enum class LockKind { shared, exclusive };

// Tries once, without waiting, to lock `length` bytes at `offset` of the open file.
LockResult lock_region(HFILE file, uint64_t offset, uint64_t length,
                       LockKind kind = LockKind::exclusive);

// Releases a range this handle locked (unlocking a range that is not locked succeeds).
LockResult unlock_region(HFILE file, uint64_t offset, uint64_t length);

// Asks whether a lock of `kind` could be had now, without taking it.
LockResult test_region(HFILE file, uint64_t offset, uint64_t length,
                       LockKind kind = LockKind::exclusive);

}  // namespace kordin::kernel
