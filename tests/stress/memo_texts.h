// The memo texts the stress programs write: each names its record and version, and its length
// and bytes follow from them, so that a mix of two texts, a cut one or another record's is seen.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

namespace kordin::stress {

// The text of memo version `version` of record `id`.
inline std::string memo_text(const std::string& id, int version) {
  std::string text = id + "#" + std::to_string(version) + "#";
  const size_t length = 20 + (std::hash<std::string>{}(id) + static_cast<size_t>(version) * 977) % 1800;
  for (size_t i = text.size(); i < length; ++i) {
    text += static_cast<char>('a' + (i * 7 + static_cast<size_t>(version) + id.back()) % 26);
  }
  return text;
}

// The version a memo text names, -1 when it is no whole text of record `id`.
inline int memo_version(const std::string& id, const std::string& text) {
  const std::string prefix = id + "#";
  if (text.rfind(prefix, 0) != 0) return -1;
  const int version = std::atoi(text.c_str() + prefix.size());
  return memo_text(id, version) == text ? version : -1;
}

}  // namespace kordin::stress
