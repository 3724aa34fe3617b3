// DOS-style names on a POSIX file system: separators, drive letters, case-insensitive
// component matching, and DOS wildcards.
#include "platform/kernel/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace kordin::kernel {
namespace {

char fold(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `directory` spelt like `component` without regard to case: the exact spelling
// when it exists, else the smallest (byte order) of the entries that differ only by case, so
// the choice does not depend on the directory's order. Empty when none.
std::string match_component(const std::string& directory, const std::string& component) {
  std::string candidate = directory;
  if (candidate.empty() || candidate.back() != '/') candidate += '/';
  if (exists(candidate + component)) return component;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return {};
  std::string best;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string_view name(entry->d_name);
    if (!equal_ignoring_case(name, component)) continue;
    if (best.empty() || name < best) best.assign(name);
  }
  ::closedir(dir);
  return best;
}


// "*" any run, "?" any one character; without regard to case.
bool glob_match(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::string current_directory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

std::string resolve_dos_path(std::string_view dos_name) {
  std::string_view rest = dos_name;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    rest.remove_prefix(2);
  }
  if (rest.empty()) return {};

  std::string path;
  if (rest.front() == '\\' || rest.front() == '/') {
    path = "/";
  } else {
    path = current_directory();
    if (path.empty()) path = ".";  // the current directory has gone: stay relative
  }

  bool directory_exists = true;  // false once a component is missing: keep the rest as given
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = rest.size();
    std::string component(rest.substr(start, end - start));
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (directory_exists && component != "..") {
      std::string found = match_component(path, component);
      if (found.empty()) {
        directory_exists = false;
      } else {
        component = found;
      }
    }
    if (path.back() != '/') path += '/';
    path += component;
  }
  return path;
}

bool any_exists_as_spelt(const std::vector<std::string>& dos_names) {
  std::string folder_name, folder;
  for (const std::string& name : dos_names) {
    const size_t cut = name.find_last_of("\\/:");
    std::string this_folder = cut == std::string::npos ? "." : name.substr(0, cut + 1);
    if (this_folder.back() == ':') this_folder += '.';  // "C:" alone
    if (this_folder != folder_name || folder.empty()) {
      folder_name = this_folder;
      folder = resolve_dos_path(folder_name);
      if (!folder.empty() && folder.back() != '/') folder += '/';
    }
    const std::string last = cut == std::string::npos ? name : name.substr(cut + 1);
    if (!folder.empty() && !last.empty() && exists(folder + last)) return true;
  }
  return false;
}

bool dos_wildcard_match(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  const bool name_has_point = name.find('.') != std::string_view::npos;
  // "NAME.*" also matches "NAME" (no extension), as DOS does.
  if (!name_has_point && pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
    if (glob_match(pattern.substr(0, pattern.size() - 2), name)) return true;
  }
  // "NAME." names a file without an extension.
  if (!name_has_point && pattern.size() >= 1 && pattern.back() == '.' && pattern != "." &&
      pattern != "..") {
    return glob_match(pattern.substr(0, pattern.size() - 1), name);
  }
  return glob_match(pattern, name);
}

}  // namespace kordin::kernel
