// Text blocks: the 256-byte engine memory blocks a browse definition keeps its expressions,
// font face and join texts in.
#pragma once

namespace kordin::browse {

constexpr int kTextBlockSize = 256;  // 255 characters and the terminator

// Copies `text` (cut to 255 characters) into *block, reusing the block it has or allocating
// one. False after 1500 "Out of memory", *block unchanged.
bool store_text_block(char** block, const char* text);
// Frees *block (when set) and clears the pointer.
void free_text_block(char** block);

}  // namespace kordin::browse
