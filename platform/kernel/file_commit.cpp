/*
 * Syncs an open file's data and, separately, the folder entry that names it, since on POSIX
 * syncing a file need not make its name last.
 */
#include "platform/kernel/file_commit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "platform/kernel/dos_names.h"
#include "platform/kernel/files.h"

namespace kordin::kernel {

namespace {

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".".
std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool commit_folder_path(const std::string& path) {
  const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool committed = ::fsync(fd) == 0;
  ::close(fd);
  return committed;
}

}  // namespace

bool commit_file(HFILE file) {
  const int fd = file_descriptor(file);
  return fd >= 0 && ::fdatasync(fd) == 0;
}

bool rename_file(const std::string& from, const std::string& to) {
  const std::string source = resolve_dos_path(from);
  // An existing data.txt is found for DATA.TXT, so it is replaced rather than joined by a second
  // file.
  const std::string target = resolve_dos_path(to);
  if (source.empty() || target.empty() || std::rename(source.c_str(), target.c_str()) != 0) {
    return false;
  }
  // The result is ignored because the rename has already happened, and false means nothing
  // changed.
  commit_folder_path(target);
  return true;
}

bool commit_folder_of(const std::string& dos_name) {
  const std::string path = resolve_dos_path(dos_name);
  return !path.empty() && commit_folder_path(path);
}

}  // namespace kordin::kernel
