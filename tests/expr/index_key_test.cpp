/*
 * Checks how values become index key text that sorts correctly as plain bytes: numbers as
 * fixed-width digits, numeric field text with its padding filled, and compiled expressions
 * evaluated on the current record. Negative numbers have their characters mirrored, which puts
 * them below the positive ones and in numeric order. An evaluated key is returned as a pointer,
 * while its type and length are read from the shared expression state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "expr/expression_state.h"
#include "expr/index_key.h"
#include "tests/expr/expression_fixture.h"

namespace kordin::testing {
namespace {

// Every character c becomes 92 - c.
std::string negated(std::string text) {
  // '0' (48) becomes ',' (44) and '9' (57) becomes '#' (35), so a larger digit sorts lower and all
  // of them sort below '0'; '.' (46) stays itself.
  for (char& c : text) c = static_cast<char>(92 - c);
  return text;
}

std::string key(double value) {
  char out[expr::kNumericKeyLength];
  expr::numeric_key(value, out);
  return std::string(out, sizeof out);
}

TEST(NumericKey, MagnitudeInSeventeenCharacters) {
  EXPECT_EQ(key(1.5), "00000000000001.50");
  EXPECT_EQ(key(-1.5), negated("00000000000001.50"));
  EXPECT_EQ(key(0), "00000000000000.00");
  // As a double 2.675 lies slightly below its decimal value, so rounding the exact binary value
  // would give 2.67.
  EXPECT_EQ(key(2.675), "00000000000002.68");
  EXPECT_EQ(key(99999999999999.0), "99999999999999.00");
  EXPECT_EQ(key(-99999999999999.0), negated("99999999999999.00"));
  // Fourteen digits fit before the point; a fifteenth fills the key with asterisks.
  EXPECT_EQ(key(123456789012345.0), std::string(17, '*'));
}

TEST(NumericKey, KeysSortAsTheNumbers) {
  const std::vector<double> values = {-1e6, -100, -12.5, -1.5, -1, -0.25, 0, 0.25, 1, 1.5, 100, 1e6};
  std::vector<std::string> keys;
  for (double v : values) keys.push_back(key(v));
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << ::testing::PrintToString(keys);
}

TEST(NumericTextKey, SpacesAndSignsBecomeZeros) {
  struct Case {
    std::string text, key;
  };
  const Case cases[] = {
      {"  150.25", "00150.25"},
      {"  -12.50", negated("00012.50")},
      {"     ", "00000"},
      {"-1", negated("01")},
  };
  // The key is made in place at the same length: "-1" first becomes "01", then its mirrored form
  // ",+".
  for (const Case& c : cases) {
    std::string text = c.text;
    expr::numeric_text_key(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(text, c.key) << c.text;
  }
}

using EvaluateForKey = ExpressionTest;

TEST_F(EvaluateForKey, ResultsBecomeKeyText) {
  struct KeyCase {
    const char* text;
    char type;
    std::string key;
  };
  // A plain numeric field keeps its own width, 8 characters for AMOUNT, while a computed number
  // takes the full 17.
  const KeyCase cases[] = {
      {"-1.5", 'n', negated("00000000000001.50")},
      {"COUNT * 2", 'n', "00000000000084.00"},
      {"AMOUNT", 'n', "00150.25"},
      {"HIRED + 1", 'D', "19930106"},
      {"LEFTON + 1", 'D', "        "},
      {"HIRED", 'D', "19930105"},
      {"NAME", 'C', "SMITH     "},
      {"UPPER(NAME) + DTOS(HIRED)", 'C', "SMITH     19930105"},
  };
  for (const KeyCase& c : cases) {
    uint8_t* block = nullptr;
    ASSERT_GT(expr::compile_expression(c.text, &block), 0) << c.text;
    const char* result = expr::evaluate_for_key(block);
    ASSERT_NE(result, nullptr) << c.text;
    const expr::ExpressionState& state = expr::expression_state();
    EXPECT_EQ(state.result_type, c.type) << c.text;
    EXPECT_EQ(std::string(result, static_cast<size_t>(state.result_length)), c.key) << c.text;
    EXPECT_EQ(result[state.result_length], '\0') << c.text;
    expr::free_expression(block);
  }
  go(2);
  uint8_t* block = nullptr;
  ASSERT_GT(expr::compile_expression("AMOUNT", &block), 0);
  // The block is evaluated twice and the second key is compared, so the first evaluation must
  // leave nothing that changes the next.
  ASSERT_NE(expr::evaluate_for_key(block), nullptr);
  EXPECT_EQ(std::string(expr::evaluate_for_key(block)), negated("00012.50"));
  expr::free_expression(block);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kordin::testing
