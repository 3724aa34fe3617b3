// Share locks: flock() on a local disk, one byte-range lock elsewhere (share_locks.h).
#include "platform/kernel/share_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/eintr.h"
#include "platform/kernel/local_disk.h"

namespace kordin::kernel {
namespace {

bool lock_unsupported(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

bool take_flock(int fd, bool exclusive) {
  const int operation = exclusive ? LOCK_EX : LOCK_SH;
  if (retry_on_eintr([&] { return ::flock(fd, operation | LOCK_NB); }) == 0) return true;
  // A file system without flock() support cannot share-lock; open it anyway.
  return lock_unsupported(errno);
}

// 0 granted, else the errno of the refusal.
int take_share_byte(int fd, bool exclusive) {
  struct flock fl = {};
  fl.l_type = exclusive ? short{F_WRLCK} : short{F_RDLCK};
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(kShareModeByte);
  fl.l_len = 1;
  fl.l_pid = 0;  // must be 0 for OFD locks
  if (retry_on_eintr([&] { return ::fcntl(fd, F_OFD_SETLK, &fl); }) == 0) return 0;
  return errno;
}

// A second descriptor of the file behind `fd`, open for reading and writing; -1 when the file
// cannot be written.
int writable_twin(int fd) {
  char name[64];
  std::snprintf(name, sizeof name, "/proc/self/fd/%d", fd);
  return retry_on_eintr([&] { return ::open(name, O_RDWR | O_CLOEXEC | O_NOCTTY); });
}

}  // namespace

ShareLockKind share_lock_kind_on(bool local_disk) {
  const char* forced = std::getenv("KORDIN_SHARE_LOCKS");
  if (forced != nullptr && std::strcmp(forced, "ranges") == 0) return ShareLockKind::byte_range;
  if (forced != nullptr && std::strcmp(forced, "flock") == 0) return ShareLockKind::whole_file;
  return local_disk ? ShareLockKind::whole_file : ShareLockKind::byte_range;
}

ShareLockKind share_lock_kind(int fd) { return share_lock_kind_on(on_local_disk(fd)); }

bool take_share_lock(int fd, bool exclusive, bool fd_writable, ShareLockKind kind, int* lock_fd) {
  *lock_fd = -1;
  if (kind == ShareLockKind::whole_file) return take_flock(fd, exclusive);
  int locker = fd;
  if (exclusive && !fd_writable) {
    // A write lock needs write access. A file nobody may write keeps writers out by itself: a
    // read lock then still keeps every exclusive open out.
    *lock_fd = writable_twin(fd);
    if (*lock_fd >= 0) locker = *lock_fd;
  }
  const int error = take_share_byte(locker, exclusive && (fd_writable || locker != fd));
  if (error == 0) return true;
  if (*lock_fd >= 0) {
    ::close(*lock_fd);
    *lock_fd = -1;
  }
  // Without byte-range locks fall back to flock(), which cannot meet them then.
  if (lock_unsupported(error)) return take_flock(fd, exclusive);
  errno = (error == EAGAIN || error == EACCES) ? EWOULDBLOCK : error;
  return false;
}

}  // namespace kordin::kernel
