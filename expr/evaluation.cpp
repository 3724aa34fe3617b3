/*
 * Checks space, stores results and marks failures for the operator and function handlers, and
 * looks up the handler to run. The set functions reserve their bytes before they write, so a
 * failed store leaves the slot's data as it was and sets its length to -1. The handler table is
 * filled on the first lookup and reused afterwards.
 */
#include "expr/evaluation.h"

#include <cmath>

#include "engine/error_numbers.h"
#include "engine/errors.h"

namespace kordin::expr {

bool Evaluation::reserve(ValueSlot& slot, int n) {
  // Only a test: free_ does not shrink here, but changes through take and give_back.
  if (n <= free_) return true;
  fail(slot, engine::kErrTooManyParams);
  return false;
}

void Evaluation::fail(ValueSlot& slot, int number) {
  engine::report_error(number, text_);
  slot.length = -1;
}

HandlerFunction handler_function(Handler handler) {
  static const HandlerTable table = [] {
    HandlerTable t{};
    add_operator_handlers(t);
    add_date_handlers(t);
    add_text_handlers(t);
    add_value_handlers(t);
    add_number_handlers(t);
    return t;
  }();
  return table[static_cast<size_t>(handler)];
}

int count_argument(const ValueSlot& slot) {
  const double value = std::trunc(number_of(slot));
  if (std::isnan(value)) return 0;
  // Clamping comes before the cast, since converting a double outside int's range is undefined:
  // 40000.7 truncates to 40000 and returns 32767.
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<int>(value);
}

bool set_number(Evaluation& evaluation, ValueSlot& slot, double value, char type) {
  if (!evaluation.reserve(slot, sizeof value)) return false;
  std::memcpy(slot.data, &value, sizeof value);
  slot.type = type;
  slot.length = sizeof value;
  return true;
}

bool set_logical(Evaluation& evaluation, ValueSlot& slot, int value) {
  const int16_t word = static_cast<int16_t>(value);
  if (!evaluation.reserve(slot, sizeof word)) return false;
  std::memcpy(slot.data, &word, sizeof word);
  slot.type = kTypeLogical;
  slot.length = sizeof word;
  return true;
}

bool set_text(Evaluation& evaluation, ValueSlot& slot, const char* bytes, int length) {
  if (!evaluation.reserve(slot, length)) return false;
  // memmove, because the bytes may be part of an argument that the result overwrites.
  if (length > 0 && bytes != slot.data) std::memmove(slot.data, bytes, static_cast<size_t>(length));
  slot.type = kTypeCharacter;
  slot.length = static_cast<int16_t>(length);
  return true;
}

}  // namespace kordin::expr
