// What the last compilation and evaluation leave behind for their callers: the type and length
// of the result, the work area the expression was compiled in and its text (for messages).
// One compilation or evaluation runs at a time inside the library.
#pragma once

#include <string>
#include <string_view>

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

// The same for a failure that one word of the text caused (an unknown field or function): the
// word is kept for hosts to name it (kordin_expression_fault).
bool fail_expression_at(int number, const char* text, std::string_view word);

// The error and the word of the last failure that had one; number 0 after any other failure.
struct ExpressionFault {
  int number = 0;
  std::string word;
};
const ExpressionFault& last_expression_fault();
void forget_expression_fault();

}  // namespace kordin::expr
