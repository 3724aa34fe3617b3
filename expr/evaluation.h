// The running evaluation as the handlers of operators and functions see it.
//
// Values lie end to end at the front of the scratch buffer. A handler is called with the slot
// of its first argument (argument i is slot i from there); it leaves its result in that slot,
// its bytes starting at the first argument's data (overwriting the arguments), and sets the
// slot's type and length. Before writing a result it asks for the bytes (reserve), which
// reports 1950 and marks the slot failed when they are not free. A negative length ends the
// evaluation; whoever sets one has reported the error.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "expr/function_table.h"

namespace kordin::expr {

inline constexpr int kValueSlots = 19;

struct ValueSlot {
  char* data;      // first byte of the value in the scratch buffer
  int16_t type;    // type letter
  int16_t length;  // bytes; negative when the operation failed
};

class Evaluation {
 public:
  Evaluation(int free_bytes, int area, const char* text)
      : free_(free_bytes), area_(area), text_(text) {}

  // True when at least `n` bytes are free from `slot`'s data on. Otherwise reports 1950 and
  // marks the slot failed.
  bool reserve(ValueSlot& slot, int n);
  // Reports `number` with the expression's text and marks the slot failed.
  void fail(ValueSlot& slot, int number);

  int free_bytes() const { return free_; }
  void give_back(int n) { free_ += n; }
  void take(int n) { free_ -= n; }

  // The work area the expression was compiled in (-1 none): RECNO() and DELETED() read it.
  int work_area() const { return area_; }
  const char* text() const { return text_; }

 private:
  int free_;
  int area_;
  const char* text_;
};

using HandlerFunction = void (*)(Evaluation& evaluation, ValueSlot* arguments);
using HandlerTable = std::array<HandlerFunction, static_cast<size_t>(Handler::kCount)>;

// The routine that executes rows with this handler.
HandlerFunction handler_function(Handler handler);

inline HandlerFunction& entry(HandlerTable& table, Handler handler) {
  return table[static_cast<size_t>(handler)];
}

// Each topic adds its handlers to the table.
void add_operator_handlers(HandlerTable& table);
void add_date_handlers(HandlerTable& table);
void add_text_handlers(HandlerTable& table);
void add_value_handlers(HandlerTable& table);
void add_number_handlers(HandlerTable& table);

// Reading arguments. Values are unaligned: doubles and logicals are copied out.
inline double number_of(const ValueSlot& slot) {
  double value;
  std::memcpy(&value, slot.data, sizeof value);
  return value;
}
inline bool truth_of(const ValueSlot& slot) {
  int16_t value;
  std::memcpy(&value, slot.data, sizeof value);
  return value != 0;
}
inline std::string_view text_of(const ValueSlot& slot) {
  return std::string_view(slot.data, static_cast<size_t>(slot.length < 0 ? 0 : slot.length));
}

// A numeric argument used as a count or position: truncated toward zero into 16 bits (values
// beyond saturate; not-a-number is 0).
int count_argument(const ValueSlot& slot);

// Writing results into `slot` (each reserves its bytes first; false when that failed).
bool set_number(Evaluation& evaluation, ValueSlot& slot, double value, char type = kTypeNumber);
bool set_logical(Evaluation& evaluation, ValueSlot& slot, int value);
// The bytes may overlap the arguments.
bool set_text(Evaluation& evaluation, ValueSlot& slot, const char* bytes, int length);
inline bool set_text(Evaluation& evaluation, ValueSlot& slot, std::string_view text) {
  return set_text(evaluation, slot, text.data(), static_cast<int>(text.size()));
}

}  // namespace kordin::expr
