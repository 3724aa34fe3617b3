#include "expr/expression_state.h"

#include "engine/errors.h"

namespace kordin::expr {

ExpressionState& expression_state() {
  static ExpressionState state;
  return state;
}

namespace {
ExpressionFault g_fault;
}  // namespace

bool fail_expression(int number, const char* text) {
  g_fault = ExpressionFault{};
  engine::report_error(number, text);
  return false;
}

bool fail_expression_at(int number, const char* text, std::string_view word) {
  g_fault = ExpressionFault{number, std::string(word)};
  engine::report_error(number, text);
  return false;
}

const ExpressionFault& last_expression_fault() { return g_fault; }

void forget_expression_fault() { g_fault = ExpressionFault{}; }

}  // namespace kordin::expr
