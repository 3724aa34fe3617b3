// The tool's exit codes, one set for every command (listed in `kordin --help`), and the code
// an engine error stands for.
#pragma once

namespace kordin_tool {

enum ExitCode : int {
  kDone = 0,
  kNo = 1,           // the answer is no: not found, not consistent, nothing to do
  kUsage = 2,        // the command line is wrong
  kBadData = 3,      // a value, an expression, a table or an index that is not right
  kMissingFile = 4,  // a file that is not there (or is a folder)
  kBusy = 5,         // another program holds a lock that is needed
  kInputOutput = 6,  // reading or writing a file failed
};

// The help text's paragraph on the codes.
extern const char kExitCodesHelp[];

// The code of an engine error number.
ExitCode exit_code_of_error(int number);

// The code of the most telling failure reported so far (kNo when none was).
ExitCode failure_code();

// Keeps `code` as the failure to end with, unless a graver one came first.
void note_failure(ExitCode code);

}  // namespace kordin_tool
