// The folder a fuzz target keeps its files in: made once with mkdtemp under $TMPDIR (else
// /tmp), holding the target's own profile, and removed when the run ends normally. Two runs at
// once never share a file; a target that cannot make its folder stops at once rather than write
// somewhere shared.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kordin::fuzz {

inline const std::string& fuzz_folder() {
  static const std::string folder = [] {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/kordin_fuzz_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("kordin fuzz: mkdtemp");
      std::abort();
    }
    setenv("KORDIN_WININI", (pattern + "/win.ini").c_str(), 1);
    return pattern;
  }();
  static const bool removed_at_exit = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(fuzz_folder(), ignored);
  }) == 0;
  (void)removed_at_exit;
  return folder;
}

}  // namespace kordin::fuzz
