// The engine-wide buffer through which the Search dialog reads and writes its text.
#pragma once

namespace kordin::browse {

constexpr int kSearchBufferSize = 64;  // 63 characters and the terminator

struct SearchBuffer {
  char text[kSearchBufferSize] = {};
  bool found = false;  // OK with a text
};
SearchBuffer& search_buffer();

}  // namespace kordin::browse
