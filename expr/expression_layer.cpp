/*
 * Connects the expression code to the engine by handing it function tables for filtered moves and
 * relation expressions, plus a step to run when a table closes. The engine then calls these
 * functions through the tables.
 */
#include "expr/expression_layer.h"

#include <algorithm>
#include <string>

#include "engine/seams.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"
#include "expr/filter.h"
#include "expr/locate.h"

namespace kordin::expr {

namespace {

void free_filter_declarations(engine::WorkArea& area) {
  reset_filter(area);
  forget_locate(area);
}

// A relation's text must give a character value before it is compiled.
bool compile_relation(const char* text, uint8_t** compiled) {
  // The trial evaluation on the current records supplies the type. It must be read before
  // compile_expression runs, which leaves its own static type in the same state.
  return evaluate_text(text) && expression_state().result_type == 'C' &&
         compile_expression(text, compiled) >= 0;
}

bool evaluate_relation(const uint8_t* compiled, std::string* key) {
  const char* value = evaluate_expression(compiled);
  if (!value) return false;
  // The length is given explicitly, so zero bytes inside the key are kept; a negative length would
  // become a huge size_t and is raised to 0.
  key->assign(value, static_cast<size_t>(std::max(expression_state().result_length, 0)));
  return true;
}

}  // namespace

void install_expression_layer() {
  engine::FilterNavigation navigation;
  navigation.filtered_top = filtered_top;
  navigation.filtered_bottom = filtered_bottom;
  navigation.filtered_skip = filtered_skip;
  navigation.count_passing = count_passing;
  engine::set_filter_navigation(navigation);

  engine::RelationExpressions relations;
  relations.compile = compile_relation;
  relations.evaluate = evaluate_relation;
  relations.release = free_expression;
  relations.record_passes = record_passes;
  engine::set_relation_expressions(relations);

  engine::add_close_step(free_filter_declarations);
}

}  // namespace kordin::expr
