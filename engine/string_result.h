// String results of the exports, by the calling task's string mode: in mode 0 the host's
// string handle (or the C string when no host is registered); in C-string mode a pointer into
// the calling task's own 256-byte result buffer, which its next string-returning call
// overwrites. Each task has its own buffers, so tasks calling from several threads never read
// each other's results (the pointer is read after the call, outside the library lock).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kordin_types.h"

namespace kordin::engine {

// The size of a task's result buffer.
constexpr size_t kResultBufferSize = 256;

// Returns `text` in the task's string mode. Text longer than the result buffer can hold is cut
// to 255 characters in C-string mode.
KDSTR return_string(std::string_view text);

// Returns the single blank that stands for a string that cannot be produced.
KDSTR return_blank();

// Returns a pointer to a copy of `text` in a buffer of the task's own (at most 255
// characters), whatever the string mode; the task's next such call overwrites it.
// VBFORMATDATE hands out such pointers.
KDSTR return_pointer(std::string_view text);

// Returns `text` of any length in the task's string mode, kept in C-string mode until the
// task's next long result (memo texts).
KDSTR return_long_string(std::string text);

// Returns a pointer to a copy of `bytes` kept for the task until its next such call (the
// index item a traversal hands a host).
const void* return_bytes(const void* bytes, size_t length);

}  // namespace kordin::engine
