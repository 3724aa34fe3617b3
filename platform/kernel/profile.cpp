// The profile calls over one WIN.INI file.
#include "platform/kernel/profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/kernel/eintr.h"
#include "platform/kernel/profile_file.h"

namespace kordin::kernel {
namespace {

constexpr const char* kDefaultProfile =
    "; Kordin profile\n"
    "[windows]\n"
    "device=\n"
    "\n"
    "[devices]\n"
    "\n"
    "[intl]\n"
    "sDecimal=.\n"
    "\n"
    "[kordin]\n"
    "kdlanguage=0\n";

std::mutex& profile_mutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void make_folders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!part.empty()) mkdir(part.c_str(), 0755);
    if (slash == std::string::npos) break;
  }
}

std::optional<std::string> read_file(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[8192];
  for (;;) {
    const ssize_t got = retry_on_eintr([&] { return read(fd, chunk, sizeof chunk); });
    if (got <= 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  close(fd);
  return text;
}

bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = retry_on_eintr([&] { return write(fd, text.data() + done, text.size() - done); });
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// Replaces the file in one step: a reader sees the old profile or the new one, never a mix,
// and a crash leaves at worst a stray temporary file.
bool replace_file(const std::string& path, const std::string& text) {
  const std::string folder = folder_of(path);
  std::string temporary = folder + "/.win.ini.XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  struct stat old_file {};
  const mode_t mode = stat(path.c_str(), &old_file) == 0 ? (old_file.st_mode & 07777) : 0644;
  fchmod(fd, mode);
  const bool written = write_all(fd, text) && fsync(fd) == 0;
  if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  const int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    fsync(folder_fd);
    close(folder_fd);
  }
  return true;
}

// Serialises read-modify-write cycles of several programs on one profile. The lock is on the
// folder, because the file itself is replaced by every write. Where the file system cannot
// lock, writes go ahead unlocked.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) {
      retry_on_eintr([&] { return flock(fd_, LOCK_EX); });
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing drops the flock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// The profile's text; the defaults while there is no file. Reading never makes the file: the
// first write does, with the defaults and what it changes.
std::string load_profile(const std::string& path) {
  if (auto text = read_file(path)) return *text;
  return kDefaultProfile;
}

// Copies `text` cut to the buffer; returns the characters copied.
int copy_value(std::string_view text, char* buffer, int size) {
  const size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

// Copies names as "a\0b\0\0". When they do not fit, the list is cut and still ends with two
// NULs, and the result is size - 2, as callers test for.
int copy_list(const std::vector<std::string>& names, char* buffer, int size) {
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list += '\0';
  }
  if (list.size() + 1 <= static_cast<size_t>(size)) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    if (list.empty() && size >= 2) buffer[1] = '\0';
    return static_cast<int>(list.size());
  }
  std::memcpy(buffer, list.data(), static_cast<size_t>(size));
  buffer[size - 1] = '\0';
  if (size >= 2) buffer[size - 2] = '\0';
  return size >= 2 ? size - 2 : 0;
}

// Names and values that would change the file's structure cannot be stored faithfully.
bool storable(std::string_view section, const char* key, const char* value) {
  const auto has_break = [](std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
  };
  if (section.empty() || has_break(section) || section.find(']') != std::string_view::npos) {
    return false;
  }
  if (key != nullptr) {
    const std::string_view name(key);
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos || has_break(name) ||
        name.find('=') != std::string_view::npos || name[first] == '[' || name[first] == ';') {
      return false;
    }
  }
  return value == nullptr || !has_break(value);
}

}  // namespace

std::string profile_path() {
  const char* named = std::getenv("KORDIN_WININI");
  if (named != nullptr && *named != '\0') return named;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/kordin/win.ini";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr) return "win.ini";
  return std::string(home) + "/.config/kordin/win.ini";
}

}  // namespace kordin::kernel

using kordin::kernel::ProfileText;

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, int size) {
  using namespace kordin::kernel;
  if (buffer == nullptr || size <= 0) return 0;
  std::lock_guard<std::mutex> hold(profile_mutex());
  const ProfileText profile(load_profile(profile_path()));
  if (section == nullptr) return copy_list(profile.sections(), buffer, size);
  if (key == nullptr) return copy_list(profile.keys(section), buffer, size);
  const auto value = profile.value(section, key);
  return copy_value(value ? *value : (fallback != nullptr ? fallback : ""), buffer, size);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int fallback) {
  using namespace kordin::kernel;
  if (section == nullptr || key == nullptr) return static_cast<UINT>(fallback);
  std::optional<std::string> value;
  {
    std::lock_guard<std::mutex> hold(profile_mutex());
    value = ProfileText(load_profile(profile_path())).value(section, key);
  }
  if (!value) return static_cast<UINT>(fallback);
  // Leading digits with an optional sign; a value without digits reads as 0.
  const std::string& text = *value;
  size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  if (negative || (at < text.size() && text[at] == '+')) ++at;
  long number = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    number = std::min(number * 10 + (text[at] - '0'), 65535L);
  }
  return static_cast<UINT>(negative ? -number : number);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  using namespace kordin::kernel;
  if (section == nullptr || !storable(section, key, value)) return FALSE;
  std::lock_guard<std::mutex> hold(profile_mutex());
  const std::string path = profile_path();
  make_folders(folder_of(path));
  FolderLock lock(folder_of(path));
  ProfileText profile(load_profile(path));  // read under the lock: another program may have written
  if (key == nullptr) {
    profile.remove_section(section);
  } else if (value == nullptr) {
    profile.remove_key(section, key);
  } else {
    profile.set(section, key, value);
  }
  return replace_file(path, profile.text()) ? TRUE : FALSE;
}
