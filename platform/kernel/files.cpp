// Files: the handle table, OpenFile and the _l/_h calls over POSIX descriptors.
#include "platform/kernel/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/dos_names.h"
#include "platform/kernel/eintr.h"
#include "platform/kernel/local_disk.h"
#include "platform/kernel/read_mapping.h"
#include "platform/kernel/share_locks.h"

namespace kordin::kernel {

namespace {

// The number of handles with writes push_writes_to_servers has not pushed yet.
std::atomic<int> g_unpushed{0};

// Bumped by every write, cut and create of this process (write_generation).
std::atomic<uint64_t> g_write_generation{0};
void note_write() { g_write_generation.fetch_add(1, std::memory_order_relaxed); }

// Writes all `bytes` at `offset` (at the descriptor's position when it is negative), stopping
// early only when the disk is full: the short count tells. -1 when an error wrote nothing.
int64_t write_fully(int fd, const void* buffer, size_t bytes, int64_t offset) {
  const char* p = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < bytes) {
    const auto at = static_cast<off_t>(offset + static_cast<int64_t>(done));
    const ssize_t n = retry_on_eintr([&] {
      return offset < 0 ? ::write(fd, p + done, bytes - done)
                        : ::pwrite(fd, p + done, bytes - done, at);
    });
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n == 0 || errno == ENOSPC || errno == EDQUOT || errno == EFBIG) {
      break;  // the disk is full
    } else {
      return done > 0 ? static_cast<int64_t>(done) : -1;
    }
  }
  return static_cast<int64_t>(done);
}

// Reads `bytes` at `offset` (at the descriptor's position when it is negative) until the end
// of the file: fewer at the end. -1 when an error read nothing.
int64_t read_fully(int fd, void* buffer, size_t bytes, int64_t offset) {
  char* p = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < bytes) {
    const auto at = static_cast<off_t>(offset + static_cast<int64_t>(done));
    const ssize_t n = retry_on_eintr([&] {
      return offset < 0 ? ::read(fd, p + done, bytes - done) : ::pread(fd, p + done, bytes - done, at);
    });
    if (n == 0) break;  // end of file
    if (n < 0) return done > 0 ? static_cast<int64_t>(done) : -1;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

// Handles start at 5, above the DOS standard handles 0 to 4, and are reused lowest first.
constexpr int kFirstHandle = 5;
constexpr int kLastHandle = 32767;

struct Entry {
  int fd = -1;         // -1: the slot is free
  int lock_fd = -1;    // read-write descriptor for the byte-range locks of a read-only handle
  bool writable = false;
  bool lock_fd_tried = false;
  ReadMapping* mapping = nullptr;  // reads served from memory (read_through_mapping)
  bool shared_disk = false;  // the file is not on a local disk (bypass_client_caches)
  bool unpushed = false;     // written since the last push_writes_to_servers
  ReadMapping* view = nullptr;     // the file's start as others write it (read_view_at)
  bool view_tried = false;
};

struct Table {
  std::mutex mutex;
  std::vector<Entry> entries;  // entries[i] is handle kFirstHandle + i
  // Bumped under the mutex whenever a handle's descriptors change (a handle entered or closed,
  // its lock descriptor made), so that a thread may use the last look-up it made while the
  // version stands: a read or lock call then takes no mutex.
  std::atomic<uint64_t> version{1};
};

// A thread's last look-up of a handle's descriptor (trivially destructible: usable in any
// thread_local destructor).
struct LastLookUp {
  uint64_t version = 0;
  HFILE file = 0;
  int fd = -1;
  bool exclusive_ok = false;
  ReadMapping* mapping = nullptr;
  bool shared_disk = false;
  ReadMapping* view = nullptr;
};
__attribute__((tls_model("initial-exec"))) thread_local LastLookUp t_last_fd;
__attribute__((tls_model("initial-exec"))) thread_local LastLookUp t_last_lock_fd;

// The look-up is still good: same handle, and no handle changed since.
bool still_good(const LastLookUp& last, const Table& t, HFILE file) {
  return last.file == file && last.version == t.version.load(std::memory_order_acquire);
}

void note_table_change(Table& t) { t.version.fetch_add(1, std::memory_order_release); }

Table& table() {
  static Table* t = new Table;  // never destroyed: handles may be closed from exit handlers
  return *t;
}

Entry* find_locked(Table& t, HFILE file) {
  const int index = static_cast<int>(file) - kFirstHandle;
  if (index < 0 || index >= static_cast<int>(t.entries.size())) return nullptr;
  Entry& e = t.entries[static_cast<size_t>(index)];
  return e.fd < 0 ? nullptr : &e;
}

// Enters a descriptor into the table; HFILE_ERROR when the table is full.
// `lock_fd` is the handle's descriptor for byte-range locks when it already has one, else -1.
HFILE add_handle(int fd, bool writable, int lock_fd = -1, bool shared_disk = false) {
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  size_t i = 0;
  while (i < t.entries.size() && t.entries[i].fd >= 0) ++i;
  if (i + kFirstHandle > static_cast<size_t>(kLastHandle)) return HFILE_ERROR;
  if (i == t.entries.size()) t.entries.emplace_back();
  t.entries[i] = Entry{fd, lock_fd, writable, lock_fd >= 0, nullptr, shared_disk};
  note_table_change(t);
  return static_cast<HFILE>(i + kFirstHandle);
}

int fd_of(HFILE file) { return file_descriptor(file); }

// The descriptor of a handle about to be written through (noted as not yet pushed to a file
// server where it lies on one), and its read mapping (whose view of the file's end the write moves).
int fd_to_write(HFILE file, ReadMapping** mapping = nullptr) {
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  Entry* e = find_locked(t, file);
  if (e == nullptr) return -1;
  if (e->shared_disk && !e->unpushed) {
    e->unpushed = true;
    g_unpushed.fetch_add(1, std::memory_order_release);
  }
  if (mapping != nullptr) *mapping = e->mapping;
  return e->fd;
}

// The thread's look-up of a handle's descriptor and mapping: fd -1 when it is not open.
const LastLookUp& look_up(HFILE file) {
  Table& t = table();
  if (still_good(t_last_fd, t, file)) [[likely]] return t_last_fd;
  std::lock_guard<std::mutex> guard(t.mutex);
  const Entry* e = find_locked(t, file);
  if (e == nullptr) {
    static const LastLookUp kNotOpen;
    return kNotOpen;
  }
  t_last_fd = LastLookUp{t.version.load(std::memory_order_relaxed), file, e->fd, false, e->mapping,
                         e->shared_disk, e->view};
  return t_last_fd;
}

void close_fd(int fd) {
  // Linux always releases the descriptor, even when close() reports EINTR: never retry.
  ::close(fd);
}

WORD dos_error(int error) {
  switch (error) {
    case ENOENT: return DOS_ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DOS_ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOS_ERROR_TOO_MANY_FILES;
    case EWOULDBLOCK: return DOS_ERROR_SHARING_VIOLATION;
    case EEXIST: return DOS_ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return DOS_ERROR_DISK_FULL;
    case EBADF: return DOS_ERROR_INVALID_HANDLE;
    default: return DOS_ERROR_ACCESS_DENIED;  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY ...
  }
}

// ENOENT for a file whose folder exists is "file not found" (2), otherwise "path not found".
WORD not_found_code(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return DOS_ERROR_FILE_NOT_FOUND;
  struct stat st;
  if (::stat(path.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return DOS_ERROR_FILE_NOT_FOUND;
  }
  return DOS_ERROR_PATH_NOT_FOUND;
}

WORD error_for(int error, const std::string& path) {
  return error == ENOENT ? not_found_code(path) : dos_error(error);
}

void fill_path(OFSTRUCT* info, const std::string& path) {
  // The structure holds 127 characters; a longer path is cut (and then cannot be reopened).
  const size_t n = std::min(path.size(), sizeof(info->szPathName) - 1);
  std::memcpy(info->szPathName, path.data(), n);
  info->szPathName[n] = '\0';
}

// A network file system client keeps what it read (the kernel's page cache of a FUSE or NFS
// mount) and hands it out again though another client has written the file since, even after
// a lock. Reads and writes of such a file go to the file server: what another program wrote
// and unlocked is what the next read after a lock sees. A file system that cannot do this
// keeps its caches.
void bypass_client_caches(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags | O_DIRECT);
}

bool exclusive_share(UINT style) {
  const UINT share = style & 0x70;
  return share != OF_SHARE_DENY_NONE && share != OF_SHARE_COMPAT;
}

// Makes a regular file's new descriptor ready for a handle: on a file system other machines
// share (`*shared_disk`), reads and writes bypass the client's caches (exclusive opens too: the
// client may still hold pages from before another client's writes); the share lock of `style`
// is taken when `share_lock` asks, through `*lock_fd` where it needs a descriptor of its own
// (share_locks.h). False with errno set, `fd` closed, when the share lock is refused.
bool settle_descriptor(int fd, UINT style, bool share_lock, bool writable, int* lock_fd,
                       bool* shared_disk) {
  *lock_fd = -1;
  *shared_disk = !on_local_disk(fd);
  if (*shared_disk) bypass_client_caches(fd);
  if (share_lock && !take_share_lock(fd, exclusive_share(style), writable,
                                     share_lock_kind_on(!*shared_disk), lock_fd)) {
    const int saved = errno;
    close_fd(fd);
    errno = saved;
    return false;
  }
  return true;
}

// Opens `path` for OpenFile; -1 with errno set on failure. Nothing stays open on failure.
// `*lock_fd` receives the descriptor that holds the share lock when it is not the one returned
// (share_locks.h), else -1.
// `*shared_disk` tells whether the file lies on a file system other machines share.
int open_path(const std::string& path, UINT style, bool create, bool share_lock,
              mode_t create_mode, bool* writable, int* lock_fd, bool* shared_disk) {
  *lock_fd = -1;
  const UINT access = style & 0x3;
  int flags = O_CLOEXEC;
  if (create || access == OF_READWRITE) {
    flags |= O_RDWR;
  } else if (access == OF_WRITE) {
    flags |= O_WRONLY;
  } else {
    flags |= O_RDONLY;
  }
  if (create) flags |= O_CREAT;
  *writable = (flags & O_ACCMODE) != O_RDONLY;
  // Without waiting: opening a FIFO waits for its other end for ever, and only regular files
  // are opened at all (a FIFO, device or folder is refused at once, as access denied).
  const int fd = retry_on_eintr([&] { return ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY, create_mode); });
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close_fd(fd);
    errno = EACCES;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!settle_descriptor(fd, style, share_lock, *writable, lock_fd, shared_disk)) return -1;
  // Truncate only once the share lock is ours, so that a refused open never cuts a file
  // another program holds.
  if (create) note_write();
  if (create && st.st_size != 0) {
    if (retry_on_eintr([&] { return ::ftruncate(fd, 0); }) != 0) {
      const int saved = errno;
      if (*lock_fd >= 0) close_fd(*lock_fd);
      *lock_fd = -1;
      close_fd(fd);
      errno = saved;
      return -1;
    }
  }
  return fd;
}

}  // namespace

int file_descriptor(HFILE file) { return look_up(file).fd; }

WORD dos_error_code(int error, const std::string& path) { return error_for(error, path); }

HFILE adopt_descriptor(int fd, UINT style) {
  const int flags = ::fcntl(fd, F_GETFL);
  const bool writable = flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
  int lock_fd = -1;
  bool shared_disk = false;
  if (!settle_descriptor(fd, style, true, writable, &lock_fd, &shared_disk)) return HFILE_ERROR;
  note_write();
  const HFILE handle = add_handle(fd, writable, lock_fd, shared_disk);
  if (handle == HFILE_ERROR) {
    if (lock_fd >= 0) close_fd(lock_fd);
    close_fd(fd);
    errno = EMFILE;
  }
  return handle;
}

void read_through_mapping(HFILE file) {
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  Entry* e = find_locked(t, file);
  if (e == nullptr || e->mapping != nullptr) return;
  e->mapping = ReadMapping::map(e->fd);
  note_table_change(t);
}

bool read_view_at(HFILE file, int64_t offset, void* buffer, UINT bytes) {
  ReadMapping* view = look_up(file).view;
  if (view == nullptr) {
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.mutex);
    Entry* e = find_locked(t, file);
    if (e == nullptr || e->view_tried) return false;
    e->view_tried = true;
    e->view = ReadMapping::map(e->fd, kViewBytes);
    note_table_change(t);
    view = e->view;
    if (view == nullptr) return false;
  }
  return offset >= 0 && offset + bytes <= kViewBytes && view->read(offset, buffer, bytes);
}

int open_file_count() {
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  int count = 0;
  for (const Entry& e : t.entries) count += e.fd >= 0 ? 1 : 0;
  return count;
}

namespace {

int lock_descriptor_locked(Table& t, HFILE file, bool* exclusive_ok) {
  Entry* e = find_locked(t, file);
  if (e == nullptr) return -1;
  if (e->writable) {
    if (exclusive_ok) *exclusive_ok = true;
    return e->fd;
  }
  if (!e->lock_fd_tried) {
    // POSIX wants write access for an exclusive (write) lock; a DOS handle opened read-only
    // may still lock records exclusively. Open the same file again for reading and writing,
    // through the descriptor so it is the very same file even if renamed. It never takes the
    // share lock, so it never conflicts with share modes.
    e->lock_fd_tried = true;
    char name[64];
    std::snprintf(name, sizeof name, "/proc/self/fd/%d", e->fd);
    e->lock_fd = retry_on_eintr([&] { return ::open(name, O_RDWR | O_CLOEXEC | O_NOCTTY); });
    note_table_change(t);
  }
  if (e->lock_fd >= 0) {
    if (exclusive_ok) *exclusive_ok = true;
    return e->lock_fd;
  }
  if (exclusive_ok) *exclusive_ok = false;
  return e->fd;
}

}  // namespace

int lock_descriptor(HFILE file, bool* exclusive_ok) {
  Table& t = table();
  if (still_good(t_last_lock_fd, t, file)) [[likely]] {
    if (exclusive_ok) *exclusive_ok = t_last_lock_fd.exclusive_ok;
    return t_last_lock_fd.fd;
  }
  std::lock_guard<std::mutex> guard(t.mutex);
  bool exclusive = false;
  const int fd = lock_descriptor_locked(t, file, &exclusive);
  if (fd < 0) return -1;
  t_last_lock_fd = LastLookUp{t.version.load(std::memory_order_relaxed), file, fd, exclusive};
  if (exclusive_ok) *exclusive_ok = exclusive;
  return fd;
}

UINT read_at(HFILE file, int64_t offset, void* buffer, UINT bytes) {
  const LastLookUp& handle = look_up(file);
  const int fd = handle.fd;
  ReadMapping* mapping = handle.mapping;
  if (fd < 0 || offset < 0 || (buffer == nullptr && bytes > 0)) return static_cast<UINT>(HFILE_ERROR);
  if (mapping != nullptr && mapping->read(offset, buffer, bytes)) [[likely]] return bytes;
  const int64_t done = read_fully(fd, buffer, bytes, offset);
  if (done < 0) return static_cast<UINT>(HFILE_ERROR);
  if (mapping != nullptr) mapping->note_end(static_cast<uint64_t>(offset + done));
  return static_cast<UINT>(done);
}

void prefetch_at(HFILE file, int64_t offset, UINT bytes) {
  ReadMapping* mapping = look_up(file).mapping;
  if (mapping != nullptr) mapping->prefetch(offset, bytes);
}

UINT write_at(HFILE file, int64_t offset, const void* buffer, UINT bytes) {
  ReadMapping* mapping = nullptr;
  const int fd = fd_to_write(file, &mapping);
  if (fd < 0 || offset < 0 || (buffer == nullptr && bytes > 0)) return static_cast<UINT>(HFILE_ERROR);
  note_write();
  const int64_t done = write_fully(fd, buffer, bytes, offset);
  if (done < 0) return static_cast<UINT>(HFILE_ERROR);
  if (mapping != nullptr) mapping->note_end(static_cast<uint64_t>(offset + done));
  return static_cast<UINT>(done);
}

bool seek_to(HFILE file, int64_t offset) {
  const int fd = fd_of(file);
  return fd >= 0 && offset >= 0 && ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == offset;
}

bool file_is_local(HFILE file) { return on_local_disk(fd_of(file)); }

void push_writes_to_servers() {
  if (g_unpushed.load(std::memory_order_acquire) == 0) [[likely]] return;
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  for (Entry& e : t.entries) {
    if (e.fd < 0 || !e.unpushed) continue;
    (void)::fdatasync(e.fd);
    e.unpushed = false;
    g_unpushed.fetch_sub(1, std::memory_order_release);
  }
}

uint64_t write_generation() { return g_write_generation.load(std::memory_order_relaxed); }

std::string file_path(HFILE file) {
  const int fd = fd_of(file);
  if (fd < 0) return {};
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  const ssize_t n = ::readlink(link, path, sizeof path);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

int64_t file_size(HFILE file) {
  const LastLookUp& handle = look_up(file);
  if (handle.fd < 0) return -1;
  if (handle.shared_disk) {
    // A network client answers with the size it last saw unless told to ask the server, and
    // even then GlusterFS's metadata cache (stat-prefetch) answers for a second with what it
    // holds; a sync's answer brings that cache up to date.
    (void)::fdatasync(handle.fd);
    struct statx status;
    if (::statx(handle.fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &status) != 0) {
      return -1;
    }
    return static_cast<int64_t>(status.stx_size);
  }
  struct stat status;
  if (::fstat(handle.fd, &status) != 0) return -1;
  return static_cast<int64_t>(status.st_size);
}

}  // namespace kordin::kernel

using namespace kordin::kernel;

extern "C" {

HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT style) {
  OFSTRUCT local;
  if (info == nullptr) info = &local;
  std::string dos_name;
  if (style & OF_REOPEN) {
    dos_name.assign(info->szPathName, strnlen(info->szPathName, sizeof info->szPathName));
  } else if (name != nullptr) {
    dos_name = name;
  }
  std::memset(info, 0, sizeof *info);
  info->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT));
  info->fFixedDisk = 1;

  const std::string path = resolve_dos_path(dos_name);
  fill_path(info, path);
  if (path.empty()) {
    info->nErrCode = DOS_ERROR_FILE_NOT_FOUND;
    return HFILE_ERROR;
  }
  if (style & OF_PARSE) return 0;

  if (style & OF_DELETE) {
    if (::unlink(path.c_str()) != 0) {
      info->nErrCode = error_for(errno, path);
      return HFILE_ERROR;
    }
    return 1;
  }

  const bool create = (style & OF_CREATE) != 0;
  const bool exist_only = (style & OF_EXIST) != 0;
  bool writable = false;
  int lock_fd = -1;
  // OF_EXIST only asks whether the file can be opened: it takes no share lock, so a file
  // another program holds exclusively still exists.
  bool shared_disk = false;
  const int fd =
      open_path(path, style, create, !exist_only, 0666, &writable, &lock_fd, &shared_disk);
  if (fd < 0) {
    info->nErrCode = error_for(errno, path);
    return HFILE_ERROR;
  }
  if (exist_only) {
    close_fd(fd);
    return 1;
  }
  const HFILE handle = add_handle(fd, writable, lock_fd, shared_disk);
  if (handle == HFILE_ERROR) {
    if (lock_fd >= 0) close_fd(lock_fd);
    close_fd(fd);
    info->nErrCode = DOS_ERROR_TOO_MANY_FILES;
  }
  return handle;
}

HFILE _lopen(LPCSTR name, int mode) {
  OFSTRUCT info;
  return OpenFile(name, &info, static_cast<UINT>(mode) & 0x73);
}

HFILE _lcreat(LPCSTR name, int attribute) {
  // Attribute 1 makes a read-only file (opened for writing all the same, as DOS does);
  // hidden and system have no meaning here.
  if (name == nullptr) return HFILE_ERROR;
  const std::string path = resolve_dos_path(name);
  if (path.empty()) return HFILE_ERROR;
  bool writable = false;
  const mode_t mode = (attribute & 1) ? 0444 : 0666;
  int lock_fd = -1;  // a writable open takes its share lock itself
  bool shared_disk = false;
  const int fd = open_path(path, OF_READWRITE | OF_SHARE_COMPAT, true, true, mode, &writable,
                           &lock_fd, &shared_disk);
  if (fd < 0) return HFILE_ERROR;
  const HFILE handle = add_handle(fd, writable, -1, shared_disk);
  if (handle == HFILE_ERROR) close_fd(fd);
  return handle;
}

HFILE _lclose(HFILE file) {
  Table& t = table();
  int fd, lock_fd;
  ReadMapping* mapping;
  ReadMapping* view;
  {
    std::lock_guard<std::mutex> guard(t.mutex);
    Entry* e = find_locked(t, file);
    if (e == nullptr) return HFILE_ERROR;
    fd = e->fd;
    lock_fd = e->lock_fd;
    mapping = e->mapping;
    view = e->view;
    // Closing gives up the handle's locks: what it wrote reaches the server first.
    if (e->unpushed) {
      (void)::fdatasync(fd);
      g_unpushed.fetch_sub(1, std::memory_order_release);
    }
    *e = Entry{};
    note_table_change(t);
  }
  ReadMapping::unmap(mapping);
  ReadMapping::unmap(view);
  if (lock_fd >= 0) close_fd(lock_fd);
  close_fd(fd);
  return 0;
}

LONG _hread(HFILE file, void* buffer, LONG bytes) {
  const int fd = fd_of(file);
  if (fd < 0 || bytes < 0 || (buffer == nullptr && bytes > 0)) return HFILE_ERROR;
  const int64_t done = read_fully(fd, buffer, static_cast<size_t>(bytes), -1);
  return done < 0 ? HFILE_ERROR : static_cast<LONG>(done);
}

LONG _hwrite(HFILE file, const void* buffer, LONG bytes) {
  ReadMapping* mapping = nullptr;
  const int fd = kordin::kernel::fd_to_write(file, &mapping);
  if (fd < 0 || bytes < 0 || (buffer == nullptr && bytes > 0)) return HFILE_ERROR;
  if (bytes == 0) {
    // DOS: writing no bytes sets the end of the file at the current position.
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0) return HFILE_ERROR;
    // Reads past the new end must go to the file before the cut, never after.
    if (mapping != nullptr) mapping->note_cut(static_cast<uint64_t>(position));
    const int r = retry_on_eintr([&] { return ::ftruncate(fd, position); });
    kordin::kernel::note_write();
    return r == 0 ? 0 : HFILE_ERROR;
  }
  kordin::kernel::note_write();
  const int64_t done = kordin::kernel::write_fully(fd, buffer, static_cast<size_t>(bytes), -1);
  return done < 0 ? HFILE_ERROR : static_cast<LONG>(done);
}

UINT _lread(HFILE file, void* buffer, UINT bytes) {
  const LONG n = _hread(file, buffer, static_cast<LONG>(bytes));
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

UINT _lwrite(HFILE file, const void* buffer, UINT bytes) {
  const LONG n = _hwrite(file, buffer, static_cast<LONG>(bytes));
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  const int fd = fd_of(file);
  if (fd < 0) return HFILE_ERROR;
  int whence;
  switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return HFILE_ERROR;
  }
  const off_t position = ::lseek(fd, static_cast<off_t>(offset), whence);
  if (position < 0 || position > static_cast<off_t>(INT32_MAX)) return HFILE_ERROR;
  return static_cast<LONG>(position);
}

}  // extern "C"
