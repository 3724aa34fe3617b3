/*
 * Keeps texts in fixed-size blocks, allocated on the first store and overwritten by later ones;
 * freeing nulls the caller's pointer, so a second free does nothing.
 */
#include "browse/text_block.h"

#include <cstring>

#include "engine/memory_block.h"

namespace kordin::browse {

bool store_text_block(char** block, const char* text) {
  char* target = *block;
  if (target == nullptr) {
    target = static_cast<char*>(engine::allocate_block_or_report(kTextBlockSize));
    if (target == nullptr) return false;
  }
  // A 300-character text gives 255, leaving the last byte for the terminator.
  const size_t length = strnlen(text, kTextBlockSize - 1);
  std::memcpy(target, text, length);
  target[length] = '\0';
  *block = target;
  return true;
}

void free_text_block(char** block) {
  if (*block != nullptr) engine::free_block(*block);
  *block = nullptr;
}

}  // namespace kordin::browse
