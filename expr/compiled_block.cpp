/*
 * Measures the items of a compiled expression, so a reader can step from one to the next, and
 * frees whole blocks.
 */
#include "expr/compiled_block.h"

#include "engine/memory_block.h"

namespace kordin::expr {

int item_size(const uint8_t* item) {
  const int code = base::get_u16(item);
  if (is_field_code(code)) return kFieldItemSize;
  // Five characters take 4 + 5 = 9 bytes.
  if (code == kCharacterConstant) return kTextItemHeader + base::get_u16(item + 2);
  if (code == kNumericConstant) return kNumberItemSize;
  return kWordSize;
}

void free_expression(uint8_t* block) { engine::free_block(block); }

}  // namespace kordin::expr
