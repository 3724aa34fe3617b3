/*
 * Builds the staff table and turns compiled blocks and evaluation results into short strings that
 * the tests can compare. A compile helper walks the block item by item up to the end word, and an
 * evaluation helper reads the result by the type left in the shared expression state. Both collect
 * the engine's error list, which reading empties, so one case's errors don't leak into the next.
 * Setup has to finish first, because the expressions refer to the open table and its current
 * record.
 */
#include "tests/expr/expression_fixture.h"

#include <cstdio>
#include <cstring>

#include "engine/engine_state.h"
#include "engine/fields.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"
#include "expr/function_table.h"

namespace kordin::testing {

namespace {

// Ten significant digits hide the rounding noise of binary fractions, and whole numbers print
// without a decimal point.
std::string number_text(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string error_text(const std::vector<int>& numbers) {
  std::string text = "error";
  for (int n : numbers) text += " " + std::to_string(n);
  return text;
}

// An item starts with a 16-bit code that decides how the rest is read: a character constant has
// its length at byte 2 and its text at byte 4, a numeric one has a double at byte 2. Any code that
// is neither a constant nor a field is looked up as a row of the function table.
std::string item_text(const uint8_t* item) {
  const int code = base::get_u16(item);
  if (expr::is_field_code(code)) {
    const engine::FieldDescriptor* field =
        engine::field_descriptor({expr::item_area(item), expr::item_field(item)});
    return std::string(field ? field->name : "?") + "/" + std::to_string(code);
  }
  if (code == expr::kCharacterConstant) {
    return "'" + std::string(reinterpret_cast<const char*>(item + 4), base::get_u16(item + 2)) + "'";
  }
  if (code == expr::kNumericConstant) return number_text(expr::read_double(item + 2));
  const expr::FunctionRow& row = expr::function_row(code);
  std::string text(row.row_name());
  if (row.argument_count > 0) text += "/";
  for (int i = 0; i < row.argument_count; ++i) text += static_cast<char>(row.arguments[i]);
  return text;
}

}  // namespace

void ExpressionTest::SetUp() {
  EngineTest::SetUp();
  DbfBuilder({{"NAME", 'C', 10}, {"AMOUNT", 'N', 8, 2}, {"HIRED", 'D', 8}, {"ACTIVE", 'L', 1},
              {"NOTES", 'M', 10}, {"LEFTON", 'D', 8}, {"COUNT", 'N', 3}})
      .record({"SMITH", "  150.25", "19930105", "T", "", "", " 42"})
      .record({"JONES", "  -12.50", "", "F", "", "", "  0"}, true)
      .write(staff_path());
  staff_ = KDUSEDBF(staff_path().c_str());
  ASSERT_GT(staff_, 0);
  // Loads record 1 into the record buffer, where field values are read from.
  go(1);
  // Empties the error list, so a test sees only what it causes itself.
  errors();
}

int ExpressionTest::open_other() {
  DbfBuilder({{"CODE", 'C', 4}}).record({"ZZ"}).write(file("other.dbf"));
  const int other = KDUSEDBF(file("other.dbf").c_str());
  // Opening made the new table current, so this moves in it and not in the staff table.
  go(1);
  return other;
}

// ASSERT_EQ returns from the function it stands in, so a failed move ends only this helper and the
// test goes on.
void ExpressionTest::go(int n) { ASSERT_EQ(KDGO(n), -1); }

void ExpressionTest::expect_items(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(items(c.text), c.expected) << c.text;
}

void ExpressionTest::expect_values(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(value(c.text), c.expected) << c.text;
}

std::string ExpressionTest::items(const std::string& text) {
  uint8_t* block = nullptr;
  const int length = expr::compile_expression(text.c_str(), &block);
  if (length < 0) {
    // A failed compile must leave no block behind, as nothing here would free it.
    EXPECT_EQ(block, nullptr);
    return error_text(errors());
  }
  std::string result;
  for (const uint8_t* item = expr::first_item(block); base::get_u16(item) != expr::kEndWord;
       item += expr::item_size(item)) {
    if (!result.empty()) result += " ";
    result += item_text(item);
  }
  EXPECT_EQ(expr::block_text(block), text);
  expr::free_expression(block);
  // A compile that succeeds should report nothing; if it does, the errors are appended and the
  // comparison fails.
  const std::vector<int> reported = errors();
  if (!reported.empty()) result += " (" + error_text(reported) + ")";
  return result;
}

std::string ExpressionTest::value(const std::string& text) {
  const char* result = expr::evaluate_text(text.c_str());
  // Read before the null check, so the list is emptied on both paths.
  const std::vector<int> reported = errors();
  if (result == nullptr) return error_text(reported);
  const expr::ExpressionState& state = expr::expression_state();
  EXPECT_TRUE(reported.empty()) << text;
  // The byte after the result is expected to be zero for every type, numbers included.
  EXPECT_EQ(result[state.result_length], '\0') << text;
  std::string shown = std::string(1, state.result_type) + ":";
  if (state.result_type == expr::kTypeNumber) {
    double number;
    // The result is a plain char pointer with no promise of alignment, so the number is copied out
    // and not read through a cast.
    std::memcpy(&number, result, sizeof number);
    return shown + number_text(number);
  }
  if (state.result_type == expr::kTypeLogical) {
    int16_t logical;
    std::memcpy(&logical, result, sizeof logical);
    return shown + std::to_string(logical);
  }
  return shown + std::string(result, static_cast<size_t>(state.result_length));
}

}  // namespace kordin::testing
