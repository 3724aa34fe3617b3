#include "platform/kernel/working_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/dos_names.h"
#include "platform/kernel/eintr.h"
#include "platform/kernel/files.h"

namespace kordin::kernel {

namespace {

constexpr UINT kReadWriteShared = OF_READWRITE | OF_SHARE_COMPAT;

HFILE fail(WORD code, WORD* error) {
  if (error != nullptr) *error = code;
  return HFILE_ERROR;
}

HFILE fail_with_errno(int saved, const std::string& path, WORD* error) {
  return fail(dos_error_code(saved, path), error);
}

// The permission bits and the group a working file made like `dos_name` takes: false when
// there is no such file.
bool access_like(const std::string& dos_name, struct stat* like) {
  if (dos_name.empty()) return false;
  const std::string path = resolve_dos_path(dos_name);
  return !path.empty() && ::stat(path.c_str(), like) == 0;
}

HFILE create(const std::string& dos_name, const std::string& like_dos_name, bool remove_stale,
             WORD* error) {
  const std::string path = resolve_dos_path(dos_name);
  if (path.empty()) return fail(DOS_ERROR_FILE_NOT_FOUND, error);
  if (remove_stale && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return fail_with_errno(errno, path, error);
  }
  struct stat like;
  const bool known = access_like(like_dos_name, &like);
  // open() limits the mode by the umask.
  const mode_t mode = known ? (like.st_mode & 0777) : 0666;
  const int fd = retry_on_eintr([&] {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  });
  if (fd < 0) return fail_with_errno(errno, path, error);
  struct stat made;
  if (known && ::fstat(fd, &made) == 0 && made.st_gid != like.st_gid) {
    // Only root or a member of the group may give it: elsewhere the file keeps the process's.
    [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), like.st_gid);
  }
  const HFILE handle = adopt_descriptor(fd, kReadWriteShared);
  if (handle == HFILE_ERROR) {
    const int saved = errno;
    ::unlink(path.c_str());  // made just now: nothing stays of a failed creation
    return fail_with_errno(saved, path, error);
  }
  return handle;
}

int posix_access(UINT style) {
  switch (style & 0x3) {
    case OF_READWRITE: return O_RDWR;
    case OF_WRITE: return O_WRONLY;
    default: return O_RDONLY;
  }
}

}  // namespace

HFILE create_working_file(const std::string& dos_name, const std::string& like_dos_name,
                          WORD* error) {
  return create(dos_name, like_dos_name, true, error);
}

HFILE create_new_working_file(const std::string& dos_name, const std::string& like_dos_name,
                              WORD* error) {
  return create(dos_name, like_dos_name, false, error);
}

HFILE open_working_file(const std::string& dos_name, UINT style, WORD* error) {
  const std::string path = resolve_dos_path(dos_name);
  if (path.empty()) return fail(DOS_ERROR_FILE_NOT_FOUND, error);
  // Not blocking, so that a pipe planted at the name cannot hold the open up.
  const int flags = posix_access(style) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  const int fd = retry_on_eintr([&] { return ::open(path.c_str(), flags); });
  if (fd < 0) {
    return errno == ELOOP ? fail(DOS_ERROR_FILE_NOT_FOUND, error) : fail_with_errno(errno, path, error);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return fail(DOS_ERROR_FILE_NOT_FOUND, error);  // not a file the engine made
  }
  const HFILE handle = adopt_descriptor(fd, style);
  return handle == HFILE_ERROR ? fail_with_errno(errno, path, error) : handle;
}

bool keep_access(const std::string& replaced_dos_name, HFILE replacement) {
  const std::string path = resolve_dos_path(replaced_dos_name);
  struct stat replaced;
  if (path.empty()) return true;
  if (::stat(path.c_str(), &replaced) != 0) return errno == ENOENT;
  const int fd = file_descriptor(replacement);
  if (fd < 0) return false;
  // The owner first: a change of owner may clear the set-user and set-group bits, which the
  // mode then restores; but only for the owner and group they were set for (a file the
  // process could not give away must not run as the process).
  const bool same_owners = ::fchown(fd, replaced.st_uid, replaced.st_gid) == 0;
  if (!same_owners) {
    [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
  }
  const mode_t mode = replaced.st_mode & (same_owners ? 07777 : 01777);
  return ::fchmod(fd, mode) == 0;
}

}  // namespace kordin::kernel
