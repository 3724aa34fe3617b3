// String results of the exports, by the calling task's string mode: in mode 0 the host's
// string handle (or the C string when no host is registered); in C-string mode a pointer into
// the engine's 256-byte result buffer, which the next string-returning call overwrites.
#pragma once

#include <cstddef>
#include <string_view>

#include "kordin_types.h"

namespace kordin::engine {

// The size of the engine's result buffer.
constexpr size_t kResultBufferSize = 256;

// Returns `text` in the task's string mode. Text longer than the result buffer can hold is cut
// to 255 characters in C-string mode.
KDSTR return_string(std::string_view text);

// Returns the single blank that stands for a string that cannot be produced.
KDSTR return_blank();

// Returns a pointer to a copy of `text` in an engine buffer of its own (at most 255
// characters), whatever the string mode; the next such call overwrites it. VBFORMATDATE hands
// out such pointers.
KDSTR return_pointer(std::string_view text);

}  // namespace kordin::engine
