// The resource scripts and the files they name (icons), built into the library as bytes.
#pragma once

#include <span>
#include <string_view>

namespace kordin::resources {

struct EmbeddedFile {
  std::string_view name;   // file name in resources/, e.g. "english.rc"
  std::string_view bytes;  // the file's contents, exactly as written (scripts are UTF-8)
};

// Every embedded file, sorted by name.
std::span<const EmbeddedFile> embedded_files();

// The embedded file of that name (compared without regard to case), or null.
const EmbeddedFile* find_embedded_file(std::string_view name);

// True for a resource script (a name ending in ".rc", any case).
bool is_resource_script(const EmbeddedFile& file);

}  // namespace kordin::resources
