// A fresh folder under the system's temporary folder for one test, removed afterwards.
#pragma once

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace kordin::testing {

class TempFolder {
 public:
  TempFolder() {
    // Short, so that full table names stay within the engine's 79 characters.
    char name[32];
    std::snprintf(name, sizeof name, "kd%08x", static_cast<unsigned>(std::random_device{}()));
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace kordin::testing
