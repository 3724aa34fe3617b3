// Tests that need a service of the machine (a display server, a PDF reader, a print server, a
// file system ...) say so through KORDIN_REQUIRE_SERVICE instead of a bare GTEST_SKIP:
//
//   KORDIN_REQUIRE_SERVICE("poppler", have_poppler(), "pdftotext is not installed");
//
// goes on when the service is there; otherwise the test skips with the service and the reason,
// or fails under CI=true, where every service of tests/support/ci_services.txt must be there.
// A name that is not on that list fails everywhere: the list is what CI's machine is set up by.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace kordin::testing {

// True on CI's machine (CI=true in the environment).
inline bool on_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

// The list's line for `service` (its first field equals it), empty when it is not listed.
inline std::string listed_service(const std::string& service) {
  std::ifstream list(std::string(KORDIN_SOURCE_DIR) + "/tests/support/ci_services.txt");
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::string name = line.substr(0, line.find('|'));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name == service) return line;
  }
  return {};
}

// What a test missing `service` says, and whether it must fail rather than skip.
struct MissingService {
  std::string message;
  bool fails;
};
inline MissingService missing_service(const std::string& service, const std::string& reason) {
  const std::string listed = listed_service(service);
  if (listed.empty()) {
    return {"\"" + service + "\" is not a service of tests/support/ci_services.txt (" + reason + ")", true};
  }
  if (on_ci()) return {"CI's machine lacks the service " + service + ": " + reason + " [" + listed + "]", true};
  return {"skipped for lack of " + service + ": " + reason, false};
}

}  // namespace kordin::testing

#define KORDIN_REQUIRE_SERVICE(service, available, reason)                                  \
  do {                                                                                      \
    if (available) break;                                                                   \
    const ::kordin::testing::MissingService kordin_missing_ =                               \
        ::kordin::testing::missing_service(service, reason);                                \
    if (kordin_missing_.fails) GTEST_FAIL() << kordin_missing_.message;                     \
    GTEST_SKIP() << kordin_missing_.message;                                                \
  } while (false)
