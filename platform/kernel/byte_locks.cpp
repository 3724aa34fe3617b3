// Byte-range locks on open-file-description locks.
//
// Why OFD locks (F_OFD_SETLK / F_OFD_GETLK) and not classic POSIX record locks (F_SETLK):
// classic locks belong to the process, so closing *any* descriptor of a file drops every lock
// the process holds on it, and two descriptors of one process never conflict. DOS locks belong
// to the handle. OFD locks belong to the open file description, so closing one handle never
// drops another handle's locks and two handles of one process conflict like two DOS handles.
// The kernel checks OFD locks and classic POSIX locks against each other, so other xBase
// programs on Linux that lock the same ranges (1,000,000,000 + record number) with F_SETLK see
// our locks and we see theirs. We never wait (F_OFD_SETLK, not F_OFD_SETLKW): the engine's
// retry loop does the waiting.
//
// Read-only handles: POSIX grants an exclusive (write) lock only on a descriptor open for
// writing. A DOS handle opened read-only may still lock records, and the engine locks records
// of tables it opened read-only, so such a handle locks through a second, read-write
// descriptor of the same file (files.h, lock_descriptor). When the file cannot be opened for
// writing at all (no write permission, read-only file system), an exclusive request takes a
// shared lock instead: it still keeps every writer (exclusive locker) out and fails while
// another program holds the range exclusively; only two such readers do not exclude each other,
// which is harmless since neither can change the file.
#include "platform/kernel/byte_locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/kernel/eintr.h"
#include "platform/kernel/files.h"

namespace kordin::kernel {
namespace {

constexpr uint64_t kMaxOffset = static_cast<uint64_t>(INT64_MAX);

bool valid_range(uint64_t offset, uint64_t length) {
  return length != 0 && offset <= kMaxOffset && length <= kMaxOffset - offset;
}

LockResult from_errno(int error) {
  switch (error) {
    case EAGAIN:
    case EACCES: return LockResult::busy;
    case ENOLCK:
    case EINVAL:
    case EOPNOTSUPP:
    case ENOSYS: return LockResult::not_available;
    default: return LockResult::error;
  }
}

LockResult apply(int fd, short type, uint64_t offset, uint64_t length) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // must be 0 for OFD locks
  if (retry_on_eintr([&] { return ::fcntl(fd, F_OFD_SETLK, &fl); }) == 0) return LockResult::granted;
  return from_errno(errno);
}

}  // namespace

LockResult lock_region(HFILE file, uint64_t offset, uint64_t length, LockKind kind) {
  if (!valid_range(offset, length)) return LockResult::error;
  bool exclusive_ok = false;
  const int fd = lock_descriptor(file, &exclusive_ok);
  if (fd < 0) return LockResult::error;
  const short type =
      (kind == LockKind::exclusive && exclusive_ok) ? short{F_WRLCK} : short{F_RDLCK};
  return apply(fd, type, offset, length);
}

LockResult unlock_region(HFILE file, uint64_t offset, uint64_t length) {
  if (!valid_range(offset, length)) return LockResult::error;
  push_writes_to_servers();
  const int fd = lock_descriptor(file, nullptr);
  if (fd < 0) return LockResult::error;
  return apply(fd, F_UNLCK, offset, length);
}

LockResult test_region(HFILE file, uint64_t offset, uint64_t length, LockKind kind) {
  if (!valid_range(offset, length)) return LockResult::error;
  bool exclusive_ok = false;
  const int fd = lock_descriptor(file, &exclusive_ok);
  if (fd < 0) return LockResult::error;
  struct flock fl = {};
  // F_OFD_GETLK needs no access mode, so it can ask about a write lock even on a read-only
  // descriptor; but it asks what lock_region would really take.
  fl.l_type = (kind == LockKind::exclusive && exclusive_ok) ? short{F_WRLCK} : short{F_RDLCK};
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;
  if (retry_on_eintr([&] { return ::fcntl(fd, F_OFD_GETLK, &fl); }) == 0) {
    return fl.l_type == F_UNLCK ? LockResult::granted : LockResult::busy;
  }
  const LockResult r = from_errno(errno);
  return r == LockResult::busy ? LockResult::error : r;
}

}  // namespace kordin::kernel
