// Reading the memos of FoxPro-family tables from their FPT files (fpt_layout.h).
#pragma once

#include <cstdint>
#include <string>

#include "kordin_types.h"

namespace kordin::memo {

// The block size from the header of the open FPT file: the size, or -1 after 640 (the header
// cannot be read) or 1310 (a block size of 0 or one the work area cannot keep).
int32_t fpt_block_size(HFILE file);

// The text memo at `block`: up to `maximum` bytes of its contents into `text`. Returns the
// length, or -1 after 640 (the memo lies past the end of the file or is cut short) or 1310 (a
// picture or object, not a text).
int32_t read_fpt_text(HFILE file, int64_t block, uint32_t block_size, uint32_t maximum,
                      std::string& text);

}  // namespace kordin::memo
