/*
 * Runs a compiled expression as a stack machine whose values lie end to end in the engine's
 * scratch buffer. evaluate_expression starts an Evaluator on the block's first item; run pushes
 * operands through fill_operand and hands operators and functions to run_row, which folds their
 * arguments into one value. Each new value starts where the one below it ends, so the last one
 * left sits at the front of the buffer, where callers find it. Its type and length go to the
 * shared expression_state(), which evaluate_normalized reads to choose a conversion, so no other
 * evaluation or compilation may come in between.
 */
#include "expr/evaluator.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/fields.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "base/dates.h"
#include "expr/decimal_text.h"
#include "expr/evaluation.h"
#include "expr/expression_state.h"

namespace kordin::expr {
namespace {

constexpr int kDateTextLength = 8;

// Logical fields are true when they begin with one of these.
bool is_true_character(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

// The field's bytes in its work area's current record buffer. The reference may name a table
// closed since the expression was compiled: 1409 then.
bool read_field(Evaluation& e, const uint8_t* item, ValueSlot& slot) {
  const engine::FieldRef ref{item_area(item), item_field(item)};
  const engine::FieldDescriptor* field = engine::field_descriptor(ref);
  if (field == nullptr) {
    e.fail(slot, engine::kErrNoDatabase);
    return false;
  }
  const std::string_view bytes = engine::field_bytes(ref);
  const int code = base::get_u16(item);
  if (code == kLogicalField) {
    return set_logical(e, slot, !bytes.empty() && is_true_character(bytes[0]));
  }
  if (code == kNumberField) return set_number(e, slot, decimal_value(bytes));
  if (code == kDayField) {
    char text[kDateTextLength];
    // A field shorter than eight characters stays padded with blanks, and copy takes at most eight
    // bytes of a longer one. Text that is no valid date becomes kEmptyDate, whatever the
    // conversion left in `day`.
    std::memset(text, ' ', sizeof text);
    bytes.copy(text, sizeof text);
    double day = base::kEmptyDate;
    if (base::date_to_day(text, day) != base::kDateValid) day = base::kEmptyDate;
    return set_number(e, slot, day, kTypeDay);
  }
  if (!set_text(e, slot, bytes)) return false;
  // The row's letter tells kinds of text apart: evaluate_normalized turns kTypeNumberText into a
  // double but leaves character text alone.
  slot.type = static_cast<int16_t>(function_row(code).result);
  // A numeric field's text always carries a point as its decimal separator.
  const int point = field->length - field->decimals - 1;
  if (code == kNumberTextField && field->decimals > 0 && point >= 0) slot.data[point] = '.';
  return true;
}

bool fill_operand(Evaluation& e, const uint8_t* item, ValueSlot& slot) {
  const int code = base::get_u16(item);
  if (code == kCharacterConstant) {
    const char* bytes = reinterpret_cast<const char*>(item + kTextItemHeader);
    return set_text(e, slot, bytes, base::get_u16(item + 2));
  }
  if (code == kNumericConstant) return set_number(e, slot, read_double(item + kWordSize));
  return read_field(e, item, slot);
}

class Evaluator {
 public:
  Evaluator(char* buffer, int size, int area, const char* text)
      : buffer_(buffer), size_(size), evaluation_(size, area, text) {}

  // Runs the items from `item` to the end word; false after an error.
  bool run(const uint8_t* item);

 private:
  // Opens slot `at` directly behind the bytes of the slot below, whose length must be final by
  // then. With 5 bytes in slot 0, slot 1 begins at offset 5.
  ValueSlot& new_slot(int at, int16_t type) {
    ValueSlot& slot = slots_[static_cast<size_t>(at)];
    const ValueSlot* previous = at > 0 ? &slots_[static_cast<size_t>(at - 1)] : nullptr;
    slot = {previous ? previous->data + previous->length : buffer_, type, 0};
    return slot;
  }
  bool run_row(int code);
  bool fail(int number) { return fail_expression(number, evaluation_.text()); }

  char* buffer_;
  int size_;
  Evaluation evaluation_;
  std::array<ValueSlot, kValueSlots> slots_{};
  int depth_ = 0;
};

bool Evaluator::run(const uint8_t* item) {
  for (;; item += item_size(item)) {
    // Tested before the item is read, so new_slot gets no index past the array, be it for an
    // operand or for a function without arguments.
    if (depth_ == kValueSlots) return fail(engine::kErrTooManyParams);
    const int code = base::get_u16(item);
    if (code == kEndWord) break;
    if (code >= kOperandRows) {
      if (!run_row(code)) return false;
      continue;
    }
    ValueSlot& slot = new_slot(depth_, static_cast<int16_t>(function_row(code).result));
    if (!fill_operand(evaluation_, item, slot)) return false;
    evaluation_.take(slot.length);
    ++depth_;
  }
  const ValueSlot& result = slots_[0];
  // One value must remain and the byte count must agree with it: a 100-byte buffer holding an
  // 8-byte result has 92 bytes free.
  if (depth_ != 1 || size_ - result.length != evaluation_.free_bytes()) {
    return fail(engine::kErrExpressionLength);
  }
  // The zero byte needs a place behind the result, so a result that fills the whole buffer is
  // refused.
  if (evaluation_.free_bytes() < 1) return fail(engine::kErrTooManyParams);
  buffer_[result.length] = '\0';
  ExpressionState& state = expression_state();
  state.result_type = static_cast<char>(result.type);
  state.result_length = result.length;
  return true;
}

// Gives the arguments' bytes back, lets the handler leave its result in the first argument's
// slot and makes that slot the top of the stack.
bool Evaluator::run_row(int code) {
  const FunctionRow& row = function_row(code);
  const HandlerFunction handler = handler_function(row.handler);
  if (depth_ < row.argument_count || handler == nullptr) return fail(engine::kErrExpressionLength);
  // With 3 values on the stack, a two-argument row gets first = 1 and leaves depth 2; a row
  // without arguments opens slot 3 and leaves depth 4.
  const int first = depth_ - row.argument_count;
  if (row.argument_count == 0) new_slot(first, static_cast<int16_t>(row.result));
  // The result goes over the arguments, so their bytes must count as free before the handler runs.
  // Joining two 8-byte texts in a 20-byte buffer would otherwise find 4 bytes free instead of 20.
  for (int i = first; i < depth_; ++i) evaluation_.give_back(slots_[static_cast<size_t>(i)].length);
  ValueSlot& slot = slots_[static_cast<size_t>(first)];
  handler(evaluation_, &slot);
  // A handler reports failure through a negative length, which must not reach take.
  if (slot.length < 0) return false;
  evaluation_.take(slot.length);
  depth_ = first + 1;
  return true;
}

}  // namespace

const char* evaluate_expression(const uint8_t* block) {
  engine::EngineState& engine_state = engine::engine();
  ExpressionState& state = expression_state();
  // Stored before anything can fail, so that an error can quote the text. The pointer leads into
  // the block and is good only while the block lives.
  state.text = block_text(block);
  state.work_area = block_work_area(block);
  if (engine_state.scratch == nullptr) {
    fail_expression(engine::kErrTooManyParams, state.text);
    return nullptr;
  }
  Evaluator evaluator(engine_state.scratch, engine_state.scratch_size, state.work_area, state.text);
  if (!evaluator.run(first_item(block))) return nullptr;
  return engine_state.scratch;
}

const char* replace_result(const char* bytes, int length, char type) {
  engine::EngineState& engine_state = engine::engine();
  ExpressionState& state = expression_state();
  if (length + 1 > engine_state.scratch_size) {
    fail_expression(engine::kErrTooManyParams, state.text);
    return nullptr;
  }
  std::memmove(engine_state.scratch, bytes, static_cast<size_t>(length));
  engine_state.scratch[length] = '\0';
  state.result_type = type;
  state.result_length = length;
  return engine_state.scratch;
}

const char* day_result_as_text() {
  double day;
  // The day is copied out first because replace_result writes the text over the same bytes.
  std::memcpy(&day, engine::engine().scratch, sizeof day);
  char text[kDateTextLength];
  if (base::day_to_date(day, text) != 0) {
    engine::report_error(engine::kErrInvalidDateFormat);
    return nullptr;
  }
  return replace_result(text, sizeof text, kTypeDateText);
}

const char* evaluate_normalized(const uint8_t* block) {
  const char* result = evaluate_expression(block);
  if (result == nullptr) return nullptr;
  const ExpressionState& state = expression_state();
  if (state.result_type == kTypeNumberText) {
    const double value = decimal_value(std::string_view(result, static_cast<size_t>(state.result_length)));
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    return replace_result(bytes, sizeof bytes, kTypeNumber);
  }
  if (state.result_type == kTypeDay) return day_result_as_text();
  return result;
}

const char* evaluate_text(const char* text) {
  uint8_t* block = nullptr;
  if (compile_expression(text, &block) < 0) return nullptr;
  // The result lies in the scratch buffer, not in the block, so it outlives the block, which is
  // freed even when the evaluation failed.
  const char* result = evaluate_normalized(block);
  free_expression(block);
  expression_state().text = nullptr;  // it lay in the block
  return result;
}

}  // namespace kordin::expr
