// The error record handed to programs by KDERRORTEST. Its layout is an interface:
//
//   offset   0   2 bytes  English message number
//   offset   2  80 bytes  message text in the task's language, not terminated
//   offset  82   2 bytes  number of the work area current at the error (1-based), 0 none
//   offset  84   2 bytes  number of that work area's selected index (1-based), 0 none
//   offset  86  80 bytes  full file name of that table
//   offset 166  80 bytes  file name of that index
//   offset 246  80 bytes  the text argument of the error, at most 79 characters
//
// Before each recording the record is filled with blanks in string mode 0 (the fields read as
// fixed-length strings) or with zero bytes in C-string mode (they read as terminated strings);
// text fields are copied over that fill without a terminator.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kordin::engine {

constexpr size_t kErrorRecordSize = 326;
constexpr size_t kErrorNumberOffset = 0;
constexpr size_t kErrorTextOffset = 2;
constexpr size_t kErrorAreaOffset = 82;
constexpr size_t kErrorIndexOffset = 84;
constexpr size_t kErrorTableNameOffset = 86;
constexpr size_t kErrorIndexNameOffset = 166;
constexpr size_t kErrorArgumentOffset = 246;
constexpr size_t kErrorFieldSize = 80;
constexpr size_t kErrorArgumentMax = 79;
// "%d %s": the number, a blank and at most 80 characters of text, terminated.
constexpr size_t kErrorTextSize = 96;
// Message texts are loaded into a buffer of 81 bytes: at most 80 characters are used.
constexpr int kMessageBufferSize = 81;

}  // namespace kordin::engine
