#include "exit_codes.h"

namespace kordin_tool {

namespace {

ExitCode g_failure = kNo;

}  // namespace

const char kExitCodesHelp[] =
    "exit codes:\n"
    "  0  done\n"
    "  1  the answer is no: a key not found, an index not consistent\n"
    "  2  the command line is wrong\n"
    "  3  bad data: a value that does not fit its field, an expression that does not compile,\n"
    "     a file that is not a table or not an index of the table\n"
    "  4  a file is missing (or is a folder): the table, its memo file, an index\n"
    "  5  busy: another program holds the lock a change needs\n"
    "  6  reading or writing a file failed\n";

ExitCode exit_code_of_error(int number) {
  switch (number) {
    case 610:  // the lock was refused (the retry time passed)
      return kBusy;
    case 600:  // creation
    case 620:  // open
    case 640:  // read
    case 670:  // unlock
    case 680:  // write
      return kInputOutput;
    default:
      return kBadData;
  }
}

ExitCode failure_code() { return g_failure; }

void note_failure(ExitCode code) {
  if (g_failure == kNo) g_failure = code;
}

}  // namespace kordin_tool
