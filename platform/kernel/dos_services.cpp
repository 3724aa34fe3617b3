// DOS services: find-first, free disk space, local time, SetHandleCount, GetVersion.
#include "platform/kernel/dos_services.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/kernel/dos_names.h"

namespace kordin::kernel {
namespace {

bool has_wildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

}  // namespace

std::vector<FoundFile> find_all(const std::string& pattern, int attributes) {
  // Split off the last component, which may hold wildcards; the folder is a DOS name.
  const size_t cut = pattern.find_last_of("\\/:");
  std::string folder_name = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
  const std::string last = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  if (last.empty()) return {};
  if (!folder_name.empty() && folder_name.back() == ':') folder_name += '.';  // "C:" alone
  const std::string folder = resolve_dos_path(folder_name.empty() ? "." : folder_name);
  if (folder.empty()) return {};

  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return {};
  const bool want_directories = (attributes & kAttrDirectory) != 0;
  const bool want_hidden = (attributes & (kAttrHidden | kAttrSystem)) != 0;
  std::vector<FoundFile> matches;
  while (struct dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const bool hidden = name[0] == '.';
    if (hidden && !want_hidden) continue;
    if (!dos_wildcard_match(last, name)) continue;
    struct stat st;
    std::string full = folder;
    if (full.back() != '/') full += '/';
    full += name;
    if (::stat(full.c_str(), &st) != 0) continue;  // a dangling link is no file
    const bool is_directory = S_ISDIR(st.st_mode);
    if (is_directory ? !want_directories : !S_ISREG(st.st_mode)) continue;
    FoundFile f;
    f.name = name;
    f.size = is_directory ? 0
                          : static_cast<uint32_t>(std::min<uint64_t>(
                                static_cast<uint64_t>(st.st_size), UINT32_MAX));
    f.attributes = is_directory ? kAttrDirectory : kAttrArchive;
    if ((st.st_mode & 0222) == 0) f.attributes |= kAttrReadOnly;
    if (hidden) f.attributes |= kAttrHidden;
    matches.push_back(std::move(f));
  }
  ::closedir(dir);
  return matches;
}

bool find_first(const std::string& pattern, int attributes, FoundFile* found) {
  const std::vector<FoundFile> matches = find_all(pattern, attributes);
  if (matches.empty()) return false;
  const size_t cut = pattern.find_last_of("\\/:");
  const std::string last = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  // Directory order is arbitrary on POSIX; answer a stable first: for a name without
  // wildcards the exact spelling if present, otherwise the smallest name.
  auto best = std::min_element(matches.begin(), matches.end(),
                               [&](const FoundFile& a, const FoundFile& b) {
                                 if (!has_wildcards(last)) {
                                   if ((a.name == last) != (b.name == last)) return a.name == last;
                                 }
                                 return a.name < b.name;
                               });
  if (found != nullptr) *found = *best;
  return true;
}

std::vector<std::string> drive_roots() {
  std::vector<std::string> roots{"/"};
  FILE* mounts = std::fopen("/proc/self/mounts", "re");
  if (mounts == nullptr) return roots;
  char device[512], point[512];
  while (std::fscanf(mounts, "%511s %511s %*[^\n]", device, point) == 2) {
    // Disks are devices; pseudo file systems and the system's own trees are no drives.
    if (std::strncmp(device, "/dev/", 5) != 0) continue;
    std::string path;
    for (const char* c = point; *c; ++c) {  // the table writes a blank as \040
      if (c[0] == '\\' && c[1] && c[2] && c[3]) {
        path += static_cast<char>((c[1] - '0') * 64 + (c[2] - '0') * 8 + (c[3] - '0'));
        c += 3;
      } else {
        path += *c;
      }
    }
    if (path == "/") continue;
    bool system_tree = false;
    for (const char* tree : {"/proc", "/sys", "/dev", "/run", "/boot", "/etc", "/snap"})
      if (path.rfind(tree, 0) == 0) system_tree = true;
    struct stat st;
    if (system_tree || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (std::find(roots.begin(), roots.end(), path) == roots.end()) roots.push_back(path);
  }
  std::fclose(mounts);
  std::sort(roots.begin() + 1, roots.end());
  return roots;
}

bool change_directory(const std::string& dos_folder) {
  const std::string folder = resolve_dos_path(dos_folder);
  if (folder.empty()) return false;
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return ::chdir(folder.c_str()) == 0;
}

int64_t free_disk_space(const std::string& path) {
  std::string p = resolve_dos_path(path.empty() ? "." : path);
  if (p.empty()) p = ".";
  // A name that does not exist yet (a file about to be written) is on its folder's disk.
  for (;;) {
    struct statvfs vfs;
    if (::statvfs(p.c_str(), &vfs) == 0) {
      return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
    }
    if (errno != ENOENT && errno != ENOTDIR) return -1;
    const size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) {
      if (p == ".") return -1;
      p = ".";
    } else if (slash == 0) {
      if (p == "/") return -1;
      p = "/";
    } else {
      p.resize(slash);
    }
  }
}

LocalTime local_time() {
  struct timespec now = {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct tm tm = {};
  const time_t seconds = now.tv_sec;
  ::localtime_r(&seconds, &tm);
  LocalTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = std::min(tm.tm_sec, 59);  // DOS knows no leap second
  t.hundredths = static_cast<int>(now.tv_nsec / 10000000);
  t.weekday = tm.tm_wday;
  return t;
}

}  // namespace kordin::kernel

extern "C" {

UINT SetHandleCount(UINT count) {
  // Handles are POSIX descriptors, so the count that matters is RLIMIT_NOFILE. Raise the soft
  // limit towards the request (never lowering it); answer the request when it can be met,
  // else what the limit allows. Never less than 20, the DOS default.
  const rlim_t wanted = std::max<rlim_t>(count, 20);
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return static_cast<UINT>(wanted);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    struct rlimit raised = limit;
    raised.rlim_cur = (limit.rlim_max == RLIM_INFINITY) ? wanted : std::min(wanted, limit.rlim_max);
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  const rlim_t granted = (limit.rlim_cur == RLIM_INFINITY) ? wanted : std::min(wanted, limit.rlim_cur);
  return static_cast<UINT>(std::max<rlim_t>(granted, 20));
}

DWORD GetVersion(void) {
  // Low word: Windows 3.10 (major 3 in the low byte, minor 10 in the next byte).
  // High word: the DOS version, major in the high byte: DOS 5.00.
  return 0x05000000u | (10u << 8) | 3u;
}

}  // extern "C"
