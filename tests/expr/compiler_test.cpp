#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "expr/expression_state.h"
#include "kordin_expression_facts.h"
#include "tests/expr/expression_fixture.h"

namespace kordin::testing {
namespace {

using CompilerTest = ExpressionTest;

// The first case groups as ACTIVE .AND. (.NOT. (ACTIVE .OR. ACTIVE)), so .OR. is emitted first and
// .AND. last. 1.AND.X gives 956 because the unknown name X fails before any types are compared,
// while 1.AND..T. gets as far as the type check and gives 2050.
TEST_F(CompilerTest, OperatorPrecedenceAndNegation) {
  expect_items({
      // The operand of .NOT. runs to the end of the enclosing expression.
      {"ACTIVE .AND. .NOT. ACTIVE .OR. ACTIVE",
       "ACTIVE/1 ACTIVE/1 ACTIVE/1 .OR./LL .NOT./L .AND./LL"},
      {".NOT. DELETED()", "DELETED .NOT./L"},
      {"!DELETED()", "DELETED !/L"},
      {"(.NOT. ACTIVE) .AND. ACTIVE", "ACTIVE/1 .NOT./L ACTIVE/1 .AND./LL"},
      // Left-associative, ^ included.
      {"2^3^2", "2 3 ^/NN 2 ^/NN"},
      {"2**3", "2 3 **/NN"},
      {"1+2*3", "1 2 3 */NN +/NN"},
      {"(1+2)*3", "1 2 +/NN 3 */NN"},
      {"8-2-1", "8 2 -/NN 1 -/NN"},
      {"1 < 2 .AND. 3 > 2 .OR. .F.", "1 2 </NN 3 2 >/NN .AND./LL .F. .OR./LL"},
      // Two-character operators win over their prefixes.
      {"COUNT<=5", "COUNT/4 5 <=/NN"},
      {"COUNT<5", "COUNT/4 5 </NN"},
      {"NAME=='a'", "NAME/0 'a' ==/CC"},
      {"COUNT<>5", "COUNT/4 5 <>/NN"},
      {"ACTIVE # .T.", "ACTIVE/1 .T. #/LL"},
      {"1.AND.X", "error 956"},
      {"1.AND..T.", "error 2050"},
      {"ACTIVE.and..t.", "ACTIVE/1 .T. .AND./LL"},
      {".TRUE. .OR. .FALSE.", ".TRUE. .FALSE. .OR./LL"},
  });
}

// The point after a number belongs to the logical operator when one follows. Were it taken as a
// decimal point, AND would be looked up as a name and the error would be 956, not 2050.
TEST_F(CompilerTest, NumberBeforeLogicalOperator) {
  EXPECT_EQ(items("1.AND.ACTIVE"), "error 2050");  // 1 .AND. ACTIVE: N and L
  EXPECT_EQ(items("IIF(1.OR.ACTIVE,1,2)"), "error 2050");
  // Here the point is followed by a digit and stays part of the number.
  EXPECT_EQ(items("1.5=1.5"), "1.5 1.5 =/NN");
  // A minus straight after an operator is the sign of the constant, so the list has a single item
  // -2 and no second operator.
  EXPECT_EQ(items(".5+-2"), "0.5 -2 +/NN");
}

// A field's item code depends on its use. HIRED alone keeps its stored text (code 3), but
// arithmetic and comparison need a day number (code 2); AMOUNT changes from 5 to 4 in the same
// way. DTOS has a row for each form: D takes the stored text, d the day number that HIRED+1
// yields.
TEST_F(CompilerTest, TypeCheckConversions) {
  expect_items({
      {"NAME = 'ab'", "NAME/0 'ab' =/CC"},
      {"AMOUNT > 10", "AMOUNT/4 10 >/NN"},
      {"AMOUNT", "AMOUNT/5"},
      {"HIRED", "HIRED/3"},
      {"HIRED + 30", "HIRED/2 30 +/dN"},
      {"30 + HIRED", "30 HIRED/2 +/Nd"},
      {"HIRED - LEFTON", "HIRED/2 LEFTON/2 -/dd"},
      {"HIRED = LEFTON", "HIRED/2 LEFTON/2 =/dd"},
      {"DTOS(HIRED)", "HIRED/3 DTOS/D"},
      {"DTOS(HIRED+1)", "HIRED/2 1 +/dN DTOS/d"},
      {"YEAR(HIRED)", "HIRED/2 YEAR/d"},
      {"EMPTY(HIRED)", "HIRED/2 EMPTY/d"},
      {"EMPTY(AMOUNT)", "AMOUNT/4 EMPTY/N"},
      {"IIF(ACTIVE, AMOUNT, 0)", "ACTIVE/1 AMOUNT/4 0 IIF/LNN"},
      {"IF(ACTIVE, HIRED, DATE())", "ACTIVE/1 HIRED/2 DATE IF/Ldd"},
      {"'a' + NAME", "'a' NAME/0 +/CC"},
      {"NAME - 'a'", "NAME/0 'a' -/CC"},
      {"'x' $ NAME", "'x' NAME/0 $/CC"},
      {"ACTIVE = .T.", "ACTIVE/1 .T. =/LL"},
      {"AMOUNT != COUNT", "AMOUNT/4 COUNT/4 !=/NN"},
  });
}

// Left-out arguments appear as constants in the item list: STR gets 10 and 0, SUBSTR a length of
// 32767. SUBS and DELE are accepted as short forms, but SUB is too short and SUBSTRING runs past
// the full name, so both give 2100.
TEST_F(CompilerTest, DefaultsAbbreviationsAndAliases) {
  ASSERT_EQ(KDSETALIAS("cust", static_cast<int16_t>(staff_)), -1);
  // Opening the second table makes it current, so CUST-> has to reach back to the staff table
  // while a plain CODE comes from the new one.
  const int other = open_other();
  ASSERT_GT(other, 0);
  expect_items({
      {"STR(CUST->AMOUNT)", "AMOUNT/4 10 0 STR/NNN"},
      {"STR(cust->AMOUNT, 5)", "AMOUNT/4 5 0 STR/NNN"},
      {"STR(1, 5, 1)", "1 5 1 STR/NNN"},
      {"SUBSTR(CUST->NAME, 3)", "NAME/0 3 32767 SUBSTR/CNN"},
      {"SUBS(CUST->NAME,1,2)", "NAME/0 1 2 SUBSTR/CNN"},
      {"strz(1,2,0)", "1 2 0 STRZERO/NNN"},
      {"DELE()", "DELETED"},
      {"TIME()", "TIME"},
      {"TIMEO(1)", "1 TIMEODAY/N"},
      {"DAY(DATE())", "DATE DAY/d"},
      {"SUB(CODE,1,2)", "error 2100"},
      {"SUBSTRING(CODE,1,2)", "error 2100"},
      {"FOO(1)", "error 2100"},
      {"CUST->AMOUNT + 1", "AMOUNT/4 1 +/NN"},
      {"cust->name = CODE", "NAME/0 CODE/0 =/CC"},
      {"NOBODY->NAME", "error 1409"},
      {"LONGALIAS1->NAME", "error 1409"},
      {"CUST->CODE", "error 956"},
  });
  // An alias lookup leaves the current table as it was, whether it succeeds or not.
  EXPECT_EQ(engine::engine().current_area, other - 1);
}

// Either quote may enclose a text, and the other one may then stand inside it. The listing prints
// single quotes whichever the source used, and a text closed by the wrong quote counts as
// unclosed.
TEST_F(CompilerTest, StringConstants) {
  expect_items({
      {"\"it's\"", "'it's'"},
      {"'say \"hi\"'", "'say \"hi\"'"},
      {"''", "''"},
      {"'abc", "error 1320"},
      {"\"abc'", "error 1320"},
  });
}

// The listing names every number reported, so a second report for one fault would read like error
// 956 960 and fail the case. A call whose text ends where an argument should start gives 1620; one
// that stops after a complete argument gives 940.
TEST_F(CompilerTest, EveryErrorReportsOneNumber) {
  expect_items({
      {"", "error 956"},
      {"   ", "error 956"},
      {"5 +", "error 956"},
      {"NOSUCHFIELD", "error 956"},
      {"NAMEISTOOLONG", "error 956"},
      {"@", "error 956"},
      {"(5", "error 1620"},
      {"UPPER(", "error 1620"},
      {"UPPER(NAME,", "error 1620"},
      {"UPPER(NAME", "error 940"},
      {"UPPER(NAME;", "error 940"},
      {"UPPER(NAME NAME)", "error 940"},
      {"5 5", "error 960"},
      {"NAME ; 5", "error 960"},
      {"UPPER()", "error 964"},
      {"UPPER(NAME, NAME)", "error 964"},
      {"STR()", "error 964"},
      {"SUBSTR(NAME)", "error 964"},
      {"NOTES", "error 560"},
      {"NAME + 1", "error 2050"},
      {"HIRED + HIRED", "error 2050"},
      {"UPPER(1)", "error 2050"},
      {"ACTIVE > .F.", "error 2050"},
      {"'a' $ 1", "error 2050"},
  });
}

// The word a failure was on, for hosts to name it beside the number.
TEST_F(CompilerTest, UnknownFieldsAndFunctionsAreNamed) {
  struct Fault { const char* text; int number; const char* word; };
  for (const Fault& c : {Fault{"NOSUCH = 1", 956, "NOSUCH"}, Fault{"UPPER(NAMEISTOOLONG)", 956, "NAMEISTOOLONG"},
                        Fault{"SUB(NAME, 1, 2)", 2100, "SUB"}, Fault{"5 +", 0, ""}, Fault{"NAME", 0, ""}}) {
    uint8_t* block = nullptr;
    expr::compile_expression(c.text, &block);
    expr::free_expression(block);
    char word[16] = {'?'};
    EXPECT_EQ(kordin_expression_fault(word, sizeof word), c.number) << c.text;
    EXPECT_STREQ(word, c.word) << c.text;
    errors();
  }
}

// A closing parenthesis or a comma ends the top-level expression quietly, whereas a second
// operand, as in 5 5, is error 960.
TEST_F(CompilerTest, TextAfterTheTopLevelExpressionIsIgnored) {
  EXPECT_EQ(items("NAME) junk"), "NAME/0");
  EXPECT_EQ(items("1, 2"), "1");
}

TEST_F(CompilerTest, FieldsNeedACurrentTable) {
  KDCLOSEALL();
  // Drops anything the closing reported, so that the next listing shows only errors of the
  // compile.
  errors();
  EXPECT_EQ(items("NAME"), "error 1409");
  EXPECT_EQ(items("1 + 2"), "1 2 +/NN");
}

TEST_F(CompilerTest, BlockHoldsTextWorkAreaAndResultType) {
  uint8_t* block = nullptr;
  const int length = expr::compile_expression("AMOUNT > 1", &block);
  ASSERT_GT(length, 0);
  // Text item (4 + 11), work area (2), field (6), constant (10), operator (2), end (2).
  EXPECT_EQ(length, 15 + 2 + 6 + 10 + 2 + 2);
  // The source text is stored as a character constant item, with its size at byte 2. AMOUNT > 1
  // has 10 characters, and the terminator makes 11.
  EXPECT_EQ(base::get_u16(block), expr::kCharacterConstant);
  EXPECT_EQ(base::get_u16(block + 2), 11);
  EXPECT_STREQ(expr::block_text(block), "AMOUNT > 1");
  // Work areas count from 0 and table handles from 1.
  EXPECT_EQ(expr::block_work_area(block), staff_ - 1);
  EXPECT_EQ(base::get_u16(block + length - 2), expr::kEndWord);
  EXPECT_EQ(expr::expression_state().result_type, 'L');
  // The block is a copy, never the scratch buffer.
  EXPECT_NE(reinterpret_cast<char*>(block), engine::engine().scratch);
  expr::free_expression(block);

  // A bare field yields its stored form, D or n; computing with it yields a day number d or a
  // double N.
  for (auto [text, type] : {std::pair{"HIRED", 'D'}, {"AMOUNT", 'n'}, {"HIRED+1", 'd'},
                            {"NAME", 'C'}, {"COUNT*2", 'N'}, {"ACTIVE", 'L'}}) {
    ASSERT_GT(expr::compile_expression(text, &block), 0);
    EXPECT_EQ(expr::expression_state().result_type, type) << text;
    expr::free_expression(block);
  }
}

// Limits: the scratch buffer minus 128 bytes of output, 64 operator-stack entries, 18 type-stack
// entries. Each gives 1950 and stops there.
TEST_F(CompilerTest, LimitsGiveTooManyParams) {
  const int output_limit = engine::engine().scratch_size - expr::kOperatorStackBytes;
  // 'c characters': text item 4 + (c + 2) + 1, work area 2, constant 4 + c, end word 2.
  const size_t most = static_cast<size_t>((output_limit - 15) / 2);
  // With a scratch buffer of 2048 bytes the output limit is 1920, so most is (1920 - 15) / 2 =
  // 952. That block takes 2 * 952 + 15 = 1919 bytes; one more character would need 1921.
  const std::string longest(most, 'x');
  EXPECT_EQ(items("'" + longest + "'"), "'" + longest + "'");
  EXPECT_EQ(items("'" + longest + "x'"), "error 1950");
  EXPECT_EQ(items(std::string(static_cast<size_t>(output_limit), '1')), "error 1950");

  std::string deep;
  for (int i = 0; i < 70; ++i) deep += "(";
  EXPECT_EQ(items(deep + "1"), "error 1950");

  // Each round leaves a 1 waiting for the sum in the parentheses, so 17 rounds hold 18 values when
  // the innermost 1 is read. The extra level below makes 19, while its 36 open signs and
  // parentheses stay under the 64 operator entries.
  std::string wide = "1";
  for (int i = 0; i < 17; ++i) wide = "1+(" + wide + ")";
  EXPECT_NE(items(wide).substr(0, 5), "error");  // 18 values at once
  EXPECT_EQ(items("1+(" + wide + ")"), "error 1950");
}

}  // namespace
}  // namespace kordin::testing
