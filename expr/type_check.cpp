/*
 * Checks a compiled expression by running it on types alone, in the order the evaluator would use
 * values. Operands push a type letter; operators and functions pop their arguments and push their
 * result type. Along the way it rewrites the items in place, fixing the overload and how fields
 * are read.
 */
#include "expr/type_check.h"

#include "engine/error_numbers.h"
#include "expr/compiled_block.h"
#include "expr/expression_state.h"
#include "expr/function_table.h"

namespace kordin::expr {
namespace {

struct TypeEntry {
  uint8_t* item;  // the item that made the value
  char letter;
};

// A field read as text also serves where its number or day number is wanted.
bool converts_to(char have, char want) {
  // Conversion goes one way only: a number never serves where field text is wanted.
  return (have == kTypeNumberText && want == kTypeNumber) ||
         (have == kTypeDateText && want == kTypeDay);
}

bool fits(const FunctionRow& row, const TypeEntry* arguments) {
  for (int i = 0; i < row.argument_count; ++i) {
    const char want = static_cast<char>(row.arguments[i]);
    if (arguments[i].letter != want && !converts_to(arguments[i].letter, want)) return false;
  }
  return true;
}

// Rewrites the argument's own item, not the operator's, so the field is read as a number or day
// number from the start.
void convert_arguments(const FunctionRow& row, TypeEntry* arguments) {
  for (int i = 0; i < row.argument_count; ++i) {
    if (arguments[i].letter == kTypeNumberText && row.arguments[i] == kTypeNumber) {
      base::put_u16(arguments[i].item, kNumberField);
    } else if (arguments[i].letter == kTypeDateText && row.arguments[i] == kTypeDay) {
      base::put_u16(arguments[i].item, kDayField);
    }
  }
}

// The first row of `row`'s group, from `row` on, that fits; -1 when none does.
int choose_variant(int row, const TypeEntry* arguments) {
  const int group = function_row(row).group;
  // The search never looks back, so `row` must be the first row of its group for all overloads to
  // be tried. The first fit wins, even by conversion over a later exact match. The end row's group
  // of -1 stops the last group.
  for (int r = row; function_row(r).group == group; ++r) {
    if (fits(function_row(r), arguments)) return r;
  }
  return -1;
}

}  // namespace

bool type_check(uint8_t* items, const char* text, char& result) {
  TypeEntry stack[kTypeStackEntries];
  int depth = 0;
  for (uint8_t* item = items; base::get_u16(item) != kEndWord; item += item_size(item)) {
    const int code = base::get_u16(item);
    int arguments = 0;
    int chosen = code;
    if (code >= kOperandRows) {
      arguments = function_row(code).argument_count;
      if (depth < arguments) return fail_expression(engine::kErrTypeCheck, text);
      chosen = choose_variant(code, stack + depth - arguments);
      if (chosen < 0) return fail_expression(engine::kErrTypeMismatch, text);
      base::put_u16(item, chosen);
      convert_arguments(function_row(chosen), stack + depth - arguments);
      depth -= arguments;
    }
    // Tested after the pops, so a full stack still accepts an operator that takes arguments.
    if (depth == kTypeStackEntries) {
      return fail_expression(engine::kErrTooManyParams, text);
    }
    stack[depth++] = {item, static_cast<char>(function_row(chosen).result)};
  }
  // One value must remain: an empty block leaves 0, and two operands without an operator leave 2.
  if (depth != 1) return fail_expression(engine::kErrTypeCheck, text);
  result = stack[0].letter;
  return true;
}

}  // namespace kordin::expr
