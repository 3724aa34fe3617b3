// DOS-style names on a POSIX file system.
//
// "\" and "/" both separate; a drive prefix "X:" is dropped; every path component is matched
// against the directory without regard to case, so the upper-case name the engine stores still
// opens the lower-case file on disk. A component that does not exist keeps the caller's
// spelling, so a new file is created as the caller wrote its name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kordin::kernel {

// The POSIX path that `dos_name` names: existing components as they are spelt on disk, the
// rest as given.
std::string resolve_dos_path(std::string_view dos_name);

// The process's current directory as a POSIX path ("" when it cannot be told).
std::string current_directory();

// True when one of the files `dos_names` exists with its last component spelt exactly as given
// (the folders found as resolve_dos_path finds them, once for names that share one): a look
// for each, where a search would read the folder.
bool any_exists_as_spelt(const std::vector<std::string>& dos_names);

// True when `name` matches the DOS wildcard `pattern` ("*" and "?"; "*.*" matches all; without
// regard to case).
bool dos_wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace kordin::kernel
