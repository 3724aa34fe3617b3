/*
 * Holds the single ExpressionState shared by compilation, evaluation and their callers, created on
 * first use.
 */
#include "expr/expression_state.h"

#include "engine/errors.h"

namespace kordin::expr {

ExpressionState& expression_state() {
  static ExpressionState state;
  return state;
}

bool fail_expression(int number, const char* text) {
  engine::report_error(number, text);
  return false;
}

}  // namespace kordin::expr
