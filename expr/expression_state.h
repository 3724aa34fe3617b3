// What the last compilation and evaluation leave behind for their callers: the type and length
// of the result, the work area the expression was compiled in and its text (for messages).
// One compilation or evaluation runs at a time inside the library.
#pragma once

namespace kordin::expr {

struct ExpressionState {
  char result_type = 0;       // a type letter: the static type after a compile, the value's
                              // type after an evaluation
  int result_length = 0;      // bytes of the last result
  int work_area = -1;         // the expression work area of the last evaluation
  const char* text = nullptr; // the text of the last expression evaluated
};

ExpressionState& expression_state();

// Reports error `number` with the expression's text; returns false for the caller to pass on.
bool fail_expression(int number, const char* text);

}  // namespace kordin::expr
