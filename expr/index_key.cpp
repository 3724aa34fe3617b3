#include "expr/index_key.h"

#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/field_descriptor.h"
#include "engine/fields.h"
#include "expr/compiled_block.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"
#include "expr/function_table.h"
#include "base/number_format.h"

namespace kordin::expr {
namespace {

// Maps digits onto ',' down to '#' and keeps the point: negative keys below positive ones.
constexpr char kNegativeBase = 92;

void negate_key(char* text, int length) {
  // Larger digits give smaller bytes: '0' (48) becomes ',' (44) and '9' (57) becomes '#' (35),
  // while '.' (46) stays 46.
  for (int i = 0; i < length; ++i) text[i] = static_cast<char>(kNegativeBase - text[i]);
}

}  // namespace

void numeric_key(double value, char* out17) {
  std::string text = base::format_number(value < 0 ? -value : value, kNumericKeyLength, 2);
  for (char& c : text) {
    if (c == ' ') c = '0';
  }
  std::memcpy(out17, text.data(), kNumericKeyLength);
  if (value < 0) negate_key(out17, kNumericKeyLength);
}

void numeric_text_key(char* text, int length) {
  bool negative = false;
  // The sign is noted before it is overwritten: "  -5" becomes "0005", then ",,,'".
  for (int i = 0; i < length; ++i) {
    if (text[i] == '-') negative = true;
    if (text[i] == ' ' || text[i] == '-') text[i] = '0';
  }
  if (negative) negate_key(text, length);
}

const char* evaluate_for_key(const uint8_t* block) {
  if (evaluate_expression(block) == nullptr) return nullptr;
  char* result = engine::engine().scratch;
  const ExpressionState& state = expression_state();
  switch (state.result_type) {
    case kTypeNumber: {
      double value;
      std::memcpy(&value, result, sizeof value);
      char key[kNumericKeyLength];
      numeric_key(value, key);
      return replace_result(key, kNumericKeyLength, kTypeNumberText);
    }
    case kTypeNumberText:
      numeric_text_key(result, state.result_length);
      return result;
    case kTypeDay:
      return day_result_as_text();
    default:
      return result;
  }
}

bool plain_field_key(const uint8_t* block, int area, int& offset, int& length) {
  if (block == nullptr) return false;
  const uint8_t* item = first_item(block);
  if (base::get_u16(item) != kCharacterField || item_area(item) != area ||
      base::get_u16(item + kFieldItemSize) != kEndWord) {
    return false;
  }
  const engine::FieldDescriptor* field = engine::field_descriptor({area, item_field(item)});
  if (field == nullptr || field->type != 'C') return false;
  offset = field->offset;
  length = field->length;
  return true;
}

}  // namespace kordin::expr
