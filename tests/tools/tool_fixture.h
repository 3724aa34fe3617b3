// Runs the kordin tool as a user does, in a folder of its own with a profile of its own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/support/dbf_builder.h"
#include "tests/support/temp_folder.h"

namespace kordin::testing {

struct ToolRun {
  int code;
  std::string out;  // stdout and stderr together
};

class ToolTest : public ::testing::Test {
 protected:
  // Runs `kordin ARGUMENTS` from the test's folder; `environment` comes first on the command
  // line (the profile is the test's own unless it says otherwise). A run that hangs is ended
  // after two minutes (exit code 124) rather than holding up the suite.
  ToolRun run(const std::string& arguments, const std::string& environment = "") {
    const std::string profile =
        environment.empty() ? "KORDIN_WININI=" + folder_.file("win.ini") : environment;
    return run_command(profile + " KORDIN_DISPLAY=headless timeout 120 " KORDIN_TOOL " " + arguments);
  }

  // Runs a shell command line from the test's folder, stdout and stderr together.
  ToolRun run_command(const std::string& line) {
    const std::string command = "cd '" + folder_.path().string() + "' && " + line + " 2>&1";
    ToolRun result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> chunk;
    size_t got;
    while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.out.append(chunk.data(), got);
    const int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  std::string file(const std::string& name) const { return folder_.file(name); }

  TempFolder folder_;
};

}  // namespace kordin::testing
