// The compiled expression: one contiguous block of 16-bit little-endian words and bytes, which
// filters, index keys, relations and browse columns keep and hand to the evaluator.
//
//   0      2  code 6 (a character constant item holding the expression text)
//   2      2  n = text length + 1
//   4      n  the text and its zero byte
//   4+n    2  index of the work area current at compile time, -1 for none
//   6+n       postfix items:
//               code 0-5  field operand: code, field number, work-area index (6 bytes)
//               code 6    character constant: code, byte count c, c bytes
//               code 7    numeric constant: code, 8-byte IEEE double
//               code 8+   an operator or function: its row in the function table
//   ...    2  end word 0xFFFF
//
// Words are read and written bytewise: items follow each other without alignment.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/byte_order.h"

namespace kordin::expr {

// Operand codes.
enum OperandCode : int {
  kCharacterField = 0,
  kLogicalField = 1,
  kDayField = 2,       // a date field read as a day number
  kDateTextField = 3,  // a date field read as its 8 characters
  kNumberField = 4,    // a numeric field read as a double
  kNumberTextField = 5,  // a numeric field read as its characters
  kCharacterConstant = 6,
  kNumericConstant = 7,
};

inline constexpr uint16_t kEndWord = 0xFFFF;
inline constexpr int kWordSize = 2;
inline constexpr int kFieldItemSize = 6;
inline constexpr int kNumberItemSize = 10;
inline constexpr int kTextItemHeader = 4;  // code and byte count

inline int16_t read_signed_word(const uint8_t* at) {
  return static_cast<int16_t>(base::get_u16(at));
}
inline double read_double(const uint8_t* at) {
  double value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline bool is_field_code(int code) { return code >= kCharacterField && code <= kNumberTextField; }

// The bytes of the item at `item` (its code included).
int item_size(const uint8_t* item);

// The field operand at `item`: its field number and work-area index.
inline int item_field(const uint8_t* item) { return base::get_u16(item + 2); }
inline int item_area(const uint8_t* item) { return read_signed_word(item + 4); }

// The parts of a whole block.
inline const char* block_text(const uint8_t* block) {
  return reinterpret_cast<const char*>(block + kTextItemHeader);
}
inline int block_work_area(const uint8_t* block) {
  return read_signed_word(block + kTextItemHeader + base::get_u16(block + 2));
}
inline const uint8_t* first_item(const uint8_t* block) {
  return block + kTextItemHeader + base::get_u16(block + 2) + kWordSize;
}

// Frees a block made by compile_expression (null is ignored).
void free_expression(uint8_t* block);

}  // namespace kordin::expr
