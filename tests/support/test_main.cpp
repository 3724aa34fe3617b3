// The main of every test binary. Before any test runs, the process gets a profile of its own in
// a fresh temporary folder: no test reads or writes the user's WIN.INI, even one that calls the
// engine before its fixture names a profile. A test that needs another profile sets its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
  const std::string pattern =
      (std::filesystem::temp_directory_path() / "kordin-test-profile-XXXXXX").string();
  std::string folder = pattern;
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  setenv("KORDIN_WININI", (std::filesystem::path(folder) / "win.ini").c_str(), 1);
  ::testing::InitGoogleMock(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}
