// The one error routine: every failure in the engine is reported here, once, with its number
// (error_numbers.h) and the text argument the failure names (a file name, a field name, a
// record number ...). Depending on the calling task's error method the message is shown in a
// message box or recorded for the program to fetch.
#pragma once

#include <string>
#include <vector>

namespace kordin::engine {

// Reports error `number` with the optional text argument; always returns 0 (the value the
// exports pass on as their failure result).
int report_error(int number, const char* text = nullptr);
int report_error(int number, const std::string& text);

namespace testing {
// The numbers reported since the last call, oldest first (the last 64 are kept), for tests
// that check which errors a failure reported whatever the error method.
std::vector<int> take_reported_errors();
void note_reported_error(int number);
}  // namespace testing

}  // namespace kordin::engine
