/*
 * Finds built-in resource files by a linear, case-blind scan of the embedded table and tells
 * scripts by their ending; a found pointer refers to the table's own entry.
 */
#include "resources/embedded_scripts.h"

#include <algorithm>
#include <cctype>

namespace kordin::resources {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

}  // namespace

const EmbeddedFile* find_embedded_file(std::string_view name) {
  for (const EmbeddedFile& file : embedded_files()) {
    if (same_name(file.name, name)) return &file;
  }
  return nullptr;
}

bool is_resource_script(const EmbeddedFile& file) {
  constexpr std::string_view kSuffix = ".rc";
  // A bare ".rc" is no script, and the size test keeps the substr start from wrapping below zero.
  return file.name.size() > kSuffix.size() &&
         same_name(file.name.substr(file.name.size() - kSuffix.size()), kSuffix);
}

}  // namespace kordin::resources
