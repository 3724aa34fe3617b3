// Share modes: how an open keeps other opens of the same file out (exclusive) or lets them in
// (shared), between programs and between opens of one program.
//
// On a local disk a share mode is a whole-file flock() lock, shared or exclusive. flock() locks
// and byte-range locks never meet there, so the share mode stops no record lock. On network file
// systems they do meet: GlusterFS, Linux NFS clients and SMB3 mounts turn flock() into a
// byte-range lock over the whole file, which every record, append and index lock of another
// program then conflicts with. There the share mode is a byte-range lock of its own instead: one
// byte at kShareModeByte, far beyond every record, append, file and index lock, shared for a
// shared open and exclusive for an exclusive one. Both kinds belong to the open, so two opens in
// one program conflict like opens of two programs.
//
// The kind is chosen per file at the open, by the file system (local_disk.h). The environment
// variable KORDIN_SHARE_LOCKS=ranges takes the byte-range kind on every file system and
// KORDIN_SHARE_LOCKS=flock the flock() kind (for tests; every program that shares a file must
// use the same kind).
#pragma once

#include <cstdint>

namespace kordin::kernel {

// The byte a share mode locks where it is a byte-range lock: 2^62, far from the ranges any
// xBase locking scheme uses (they lie below 2^33, or just below 2^63).
inline constexpr uint64_t kShareModeByte = uint64_t{1} << 62;

enum class ShareLockKind { whole_file, byte_range };

// The kind of share lock an open of the file behind `fd` takes.
ShareLockKind share_lock_kind(int fd);
// The same for a file known to lie on a local disk or not (local_disk.h).
ShareLockKind share_lock_kind_on(bool local_disk);

// Takes the share lock of a new open `fd` without waiting: exclusive or shared. False with errno
// set (EWOULDBLOCK when another open holds it). An exclusive byte-range lock needs a descriptor
// open for writing: for a read-only `fd` the lock is taken through a second descriptor of the
// same file opened for reading and writing, returned in `*lock_fd` (else -1), which the caller
// keeps open as long as `fd` and uses for its other byte-range locks.
bool take_share_lock(int fd, bool exclusive, bool fd_writable, ShareLockKind kind, int* lock_fd);

}  // namespace kordin::kernel
