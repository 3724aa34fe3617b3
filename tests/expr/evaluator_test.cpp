/*
 * Evaluates expressions against the staff table and compares type and value with the expected
 * text. Most cases go through the fixture's normalized form, in which numbers are doubles,
 * logicals are 16-bit integers and dates are eight characters. The tests near the end compile a
 * block themselves and evaluate it later, to show what stays bound to the block when the current
 * table changes or closes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "expr/compiler.h"
#include "expr/compiled_block.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"
#include "tests/expr/expression_fixture.h"
#include "platform/kernel/dos_services.h"

namespace kordin::testing {
namespace {

using EvaluatorTest = ExpressionTest;

// With = the comparison stops at the end of the right operand, so 'ABC' = 'AB' holds but 'AB' =
// 'ABC' does not, and 'ABC' > 'AB' is false because the two count as equal. The == operator wants
// equal lengths too. NAME fills its ten characters with blanks, so an eleven-character right
// operand can't match it.
TEST_F(EvaluatorTest, Comparisons) {
  expect_values({
      // A left operand that begins with the right one compares equal.
      {"'AB' = 'ABC'", "L:0"},
      {"'ABC' = 'AB'", "L:1"},
      {"'ABC' == 'AB'", "L:0"},
      {"'AB' == 'AB'", "L:1"},
      {"'AB' < 'ABC'", "L:1"},
      {"'ABC' > 'AB'", "L:0"},
      {"'ABC' >= 'AB'", "L:1"},
      {"'AB' <= 'AB'", "L:1"},
      {"NAME = 'SMI'", "L:1"},
      {"NAME = 'SMITH     X'", "L:0"},
      {"'' = 'A'", "L:0"},
      // Unsigned bytes, no collation.
      {"'a' < 'B'", "L:0"},
      {"'\xE9' > 'z'", "L:1"},
      // The not-equal operators leave the comparison's sign.
      {"'ABC' <> 'AB'", "L:0"},
      {"'AB' # 'ABC'", "L:-1"},
      {"'B' != 'A'", "L:1"},
      {"2 # 3", "L:-1"},
      {"3 <> 2", "L:1"},
      {"2 != 2", "L:0"},
      {".T. # .F.", "L:1"},
      {".T. = .T.", "L:1"},
      {"ACTIVE == .T.", "L:1"},
      {"1 < 2", "L:1"},
      {"2 <= 2", "L:1"},
      {"2 < 2", "L:0"},
      {"AMOUNT > 100", "L:1"},
      {"COUNT == 42", "L:1"},
      // A blank date lies after every real date.
      {"LEFTON > HIRED", "L:1"},
      {"LEFTON > DATE()", "L:1"},
      {"HIRED = CTOD('01/05/93')", "L:1"},
  });
}

// .NOT. takes all that follows it, so the case without parentheses is ACTIVE .AND. .NOT. (ACTIVE
// .OR. .T.), which is false; the parentheses in the last case end the operand early and make it
// true.
TEST_F(EvaluatorTest, LogicAndContainment) {
  expect_values({
      {"'' $ 'XYZ'", "L:1"},
      {"'Z' $ 'XYZ'", "L:1"},
      {"'YZ' $ 'XYZ'", "L:1"},
      {"'XZ' $ 'XYZ'", "L:0"},
      {"'XYZW' $ 'XYZ'", "L:0"},
      {"'MIT' $ NAME", "L:1"},
      {".T. .AND. .F.", "L:0"},
      {".T. .OR. .F.", "L:1"},
      {".NOT. .F.", "L:1"},
      {"!ACTIVE", "L:0"},
      {"ACTIVE .AND. .NOT. ACTIVE .OR. .T.", "L:0"},
      {"(ACTIVE .AND. .NOT. ACTIVE) .OR. .T.", "L:1"},
  });
}

// Division by zero yields 0 and reports no error. Powers group from the left: 2^3^2 is 8^2 = 64,
// not 2^9 = 512.
TEST_F(EvaluatorTest, Arithmetic) {
  expect_values({
      {"10 / 0", "N:0"},
      {"7 / 2", "N:3.5"},
      {"2^3^2", "N:64"},
      {"2**10", "N:1024"},
      {"8-2-1", "N:5"},
      {"1+2*3", "N:7"},
      {"AMOUNT * 2", "N:300.5"},
      {"COUNT + 1", "N:43"},
      {"AMOUNT", "N:150.25"},
      {"-.5 + 1", "N:0.5"},
  });
}

// Minus moves the trailing blanks of its left operand behind the right one, so no character is
// lost: NAME - '!' is SMITH, the mark and five blanks, 11 characters in all.
TEST_F(EvaluatorTest, StringJoining) {
  expect_values({
      {"'AB  ' - 'CD'", "C:ABCD  "},
      {"'AB  ' + 'CD'", "C:AB  CD"},
      {"TRIM(NAME) + '!'", "C:SMITH!"},
      {"NAME - '!'", "C:SMITH!     "},
      {"'' - 'X'", "C:X"},
      {"'   ' - ''", "C:   "},
  });
  // Mixes a function result with both joining operators, so each partial text has to survive the
  // step after it.
  EXPECT_EQ(value("'A' + UPPER('b') - 'C'"), "C:ABC");
}

// Date sums run on day numbers and cross months and years: January 5 plus 30 days is February 4,
// minus 5 days it is December 31. A text that CTOD can't read as a date, the empty one included,
// becomes 1980-01-01, while a blank date field stays blank.
TEST_F(EvaluatorTest, Dates) {
  expect_values({
      {"HIRED", "D:19930105"},
      {"LEFTON", "D:        "},
      {"HIRED + 30", "D:19930204"},
      {"30 + HIRED", "D:19930204"},
      {"HIRED - 5", "D:19921231"},
      {"HIRED - CTOD('01/01/93')", "N:4"},
      {"DTOS(HIRED)", "C:19930105"},
      {"DTOS(LEFTON)", "C:        "},
      {"DTOS(CTOD('02/29/96'))", "C:19960229"},
      {"DTOS(CTOD('02/29/00'))", "C:19800101"},  // 1900 is no leap year
      {"DTOC(HIRED)", "C:01/05/93"},
      {"DTOC(LEFTON)", "C:  /  /  "},
      {"YEAR(HIRED)", "N:1993"},
      {"MONTH(HIRED)", "N:1"},
      {"DAY(HIRED)", "N:5"},
      {"YEAR(LEFTON)", "N:0"},
      {"EMPTY(LEFTON)", "L:1"},
      {"EMPTY(HIRED)", "L:0"},
      {"EMPTY(DATE())", "L:0"},
      {"CTOD('01/05/93')", "D:19930105"},
      {"CTOD('13/45/93')", "D:19800101"},
      {"CTOD('')", "D:19800101"},
      // A day number no month can hold.
      {"DTOS(DATE() + 1000000000)", "error 990"},
  });
  // The setting governs both directions, DTOC and CTOD, so it is changed only after the cases that
  // expect month first.
  KDSETDATE(4);  // DD.MM.YY
  expect_values({{"DTOC(HIRED)", "C:05.01.93"}, {"CTOD('05.01.93')", "D:19930105"}});
}

TEST_F(EvaluatorTest, DateAndTimeOfTheClock) {
  const kernel::LocalTime now = kernel::local_time();
  char today[9];
  std::snprintf(today, sizeof today, "%04d%02d%02d", now.year, now.month, now.day);
  EXPECT_EQ(value("DTOS(DATE())"), std::string("C:") + today);
  const std::string time = value("TIME()");
  // Only the shape of the time is checked, because the clock moves on. Eight characters follow the
  // two of the C: prefix, which puts the colons at 4 and 7.
  ASSERT_EQ(time.size(), 10u) << time;
  EXPECT_EQ(time[4], ':');
  EXPECT_EQ(time[7], ':');
}

// SUBSTR treats a start below 1 as 1 without shortening the count, and a start past the end gives
// an empty text. DESCEND replaces each byte by 256 minus its value, so A (0x41) becomes 0xBF and
// the sort order turns round. SOUNDEX keeps two letters and codes the rest: in SMITH only the T
// counts, hence SM300. Saturation matters for the last case: the low 16 bits of -1000000000 are
// 13824, which would pass as a valid count.
TEST_F(EvaluatorTest, TextFunctions) {
  expect_values({
      {"TRIM('A  ')", "C:A"},
      {"TRIM('  A  ')", "C:  A"},
      {"ALLTRIM('  A  ')", "C:A"},
      {"TRIM('   ')", "C:"},
      {"ALLTRIM('   ')", "C:"},
      {"TRIM(NAME)", "C:SMITH"},
      {"SUBSTR('ABC', 2)", "C:BC"},
      {"SUBSTR('ABC', 2, 1)", "C:B"},
      {"SUBSTR('ABC', 4, 1)", "C:"},
      {"SUBSTR('ABC', 10, 2)", "C:"},
      {"SUBSTR('ABC', 0, 2)", "C:AB"},
      {"SUBSTR('ABC', -5, 9)", "C:ABC"},
      {"SUBSTR(NAME, 2, 3)", "C:MIT"},
      {"LEFT('ABC', 0)", "C:"},
      {"LEFT('ABC', 2)", "C:AB"},
      {"LEFT('ABC', 9)", "C:ABC"},
      {"RIGHT('ABC', 5)", "C:ABC"},
      {"RIGHT('ABC', 2)", "C:BC"},
      {"RIGHT('ABC', -1)", "C:"},
      {"SPACE(3)", "C:   "},
      {"SPACE(0)", "C:"},
      {"LEN(NAME)", "N:10"},
      {"LEN('')", "N:0"},
      {"LEN(SPACE(2047))", "N:2047"},
      {"UPPER('ab\xE9')", "C:AB\xC9"},
      {"VAL('  12.5xyz')", "N:12.5"},
      {"VAL('-3')", "N:-3"},
      {"VAL('abc')", "N:0"},
      {"VAL('1e3')", "N:1000"},
      {"VAL('.5')", "N:0.5"},
      {"VAL('-.5E1')", "N:-5"},
      // Digits, a point and an exponent only: the words of the C library are no numbers.
      {"VAL('inf')", "N:0"},
      {"VAL('-Infinity')", "N:0"},
      {"VAL('nan')", "N:0"},
      {"VAL(' NAN(1)')", "N:0"},
      {"VAL('.e1')", "N:0"},
      {"DESCEND('AB')", "C:\xBF\xBE"},
      {"SOUNDEX('Robert')", "C:RO163"},
      {"SOUNDEX('SMITH')", "C:SM300"},
      {"SOUNDEX('Tymczak')", "C:TY522"},
      {"SOUNDEX('Ab')", "C:AB000"},
      // Counts saturate at 16 bits.
      {"SUBSTR('ABC', 2, 1000000000)", "C:BC"},
      {"LEFT('ABC', -1000000000)", "error 550"},
  });
  // The missing second letter is a zero byte, so the length is given explicitly. The literal is
  // split because \0 followed directly by digits would be read as a longer octal escape.
  EXPECT_EQ(value("SOUNDEX('A')"), std::string("C:A\0" "000", 7));
  EXPECT_EQ(value("SOUNDEX('')").size(), 7u);
}

// The longest text is 2047 characters, which with its terminator fills 2048 bytes. Two texts of
// 1500 fit one by one, but joining them needs 3000.
TEST_F(EvaluatorTest, NegativeCountsAndFullBufferFail) {
  expect_values({
      {"LEFT('ABC', -1)", "error 550"},
      {"SUBSTR('ABC', 1, -1)", "error 550"},
      {"SPACE(-1)", "error 550"},
      {"SPACE(2048)", "error 1950"},
      {"SPACE(1500) + SPACE(1500)", "error 1950"},
      {"LEN(SPACE(1024) + SPACE(1023))", "N:2047"},
  });
}

// A number too wide for its field becomes asterisks and is never cut. 150.25 is held exactly in
// binary, so 150.3 shows that a tie rounds away from zero. TIMEODAY takes minutes since midnight:
// 545 is 9 * 60 + 5, and 810 is 13 * 60 + 30, shown as 1:30 pm.
TEST_F(EvaluatorTest, NumbersAsText) {
  expect_values({
      {"STR(3.14159, 6, 2)", "C:  3.14"},
      {"STR(123456, 3, 0)", "C:***"},
      {"STR(-3.5, 6, 1)", "C:  -3.5"},
      {"STR(AMOUNT)", "C:       150"},
      {"STR(AMOUNT, 8, 1)", "C:   150.3"},
      {"STR(42)", "C:        42"},
      {"STR(1, 0)", "C:"},
      {"STRZERO(5, 4, 0)", "C:0005"},
      {"STRZERO(AMOUNT, 9, 2)", "C:000150.25"},
      {"STRZERO(123, 2, 0)", "C:**"},
      {"TIMEODAY(545)", "C: 9:05 am"},
      {"TIMEODAY(750)", "C:12:30 am"},
      {"TIMEODAY(810)", "C: 1:30 pm"},
      {"TIMEODAY(0)", "C: 0:00 am"},
      {"TIMEODAY(1439)", "C:11:59 pm"},
  });
}

TEST_F(EvaluatorTest, ConditionalsEmptyAndRecord) {
  expect_values({
      {"IIF(ACTIVE, 'yes', 'no')", "C:yes"},
      {"IIF(.F., 'yes', 'no')", "C:no"},
      {"IIF(.F., NAME, 'x')", "C:x"},
      {"IIF(.F., 1, 2)", "N:2"},
      {"IF(.T., .F., .T.)", "L:0"},
      {"IF(ACTIVE, HIRED, LEFTON)", "D:19930105"},
      {"EMPTY('   ')", "L:1"},
      {"EMPTY('')", "L:1"},
      {"EMPTY('A')", "L:0"},
      {"EMPTY(0)", "L:1"},
      {"EMPTY(COUNT)", "L:0"},
      {"EMPTY(.F.)", "L:1"},
      {"RECNO()", "N:1"},
      {"DELETED()", "L:0"},
      {"ACTIVE", "L:1"},
  });
  // Record 2 is the deleted one with blank dates and a count of 0, so the same expressions now
  // give the opposite answers.
  go(2);
  expect_values({
      {"RECNO()", "N:2"},
      {"DELETED()", "L:1"},
      {"ACTIVE", "L:0"},
      {"AMOUNT", "N:-12.5"},
      {"EMPTY(HIRED)", "L:1"},
      {"EMPTY(COUNT)", "L:1"},
  });
}

// A compiled expression keeps the work areas it was compiled with: RECNO() and DELETED() read
// the table current then, and fields their own tables, whichever table is current now.
TEST_F(EvaluatorTest, BoundToItsWorkAreas) {
  go(2);  // deleted
  uint8_t* block = nullptr;
  ASSERT_GT(expr::compile_expression("DELETED() .AND. RECNO() = 2 .AND. NAME = 'JONES'", &block), 0);
  const int other = open_other();
  ASSERT_GT(other, 0);
  // A fresh compile binds to the table just opened, whose record isn't deleted. The older block
  // must still find the deleted record 2 of the staff table.
  EXPECT_EQ(value("DELETED()"), "L:0");
  const char* result = expr::evaluate_expression(block);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(expr::expression_state().result_type, 'L');
  // The logical result is a 16-bit integer, and this is its low byte.
  EXPECT_EQ(result[0], 1);
  EXPECT_EQ(expr::expression_state().work_area, staff_ - 1);
  expr::free_expression(block);
}

TEST_F(EvaluatorTest, ClosedTableIsReported) {
  uint8_t* block = nullptr;
  ASSERT_GT(expr::compile_expression("NAME", &block), 0);
  // The block outlives its table. Evaluation has to notice that the work area is closed and fail
  // with 1409; the block itself still has to be freed.
  KDCLOSE();
  errors();
  EXPECT_EQ(expr::evaluate_expression(block), nullptr);
  EXPECT_EQ(errors(), std::vector<int>{1409});
  expr::free_expression(block);
}

// Evaluating a block directly gives the field as stored, eight characters of type n with leading
// blanks. The same expression shown through value() is the number 150.25.
TEST_F(EvaluatorTest, RawResultsKeepFieldText) {
  uint8_t* block = nullptr;
  ASSERT_GT(expr::compile_expression("AMOUNT", &block), 0);
  const char* result = expr::evaluate_expression(block);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(expr::expression_state().result_type, 'n');
  EXPECT_EQ(std::string(result), "  150.25");
  expr::free_expression(block);
}

}  // namespace
}  // namespace kordin::testing
