// Many random and mutated expressions through compile and evaluate, so every build catches
// crashes, overruns and unreported failures without a fuzzing compiler.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "tests/expr/expression_fixture.h"
#include "fuzz/expression_driver.h"

namespace kordin::testing {
namespace {

// Whole tokens get past the scanner far more often than random bytes would. Calls come with an
// open parenthesis so that nesting and unclosed arguments turn up often. Some numbers sit at the
// edges of 16 bits, and the long SPACE calls bring texts close to the buffer's end.
const std::vector<std::string> kTokens = {
    "NAME", "AMOUNT", "HIRED", "ACTIVE", "NOTES", "LEFTON", "COUNT", "CUST->", "cust->NAME",
    "NOBODY->", "(", ")", ",", ",", " ", "  ", "\t", "'", "\"", "'abc'", "\"x'y\"", "''",
    "1", "0", "-1", "2.5", ".5", "1e5", "32767", "-32768", "99999999999999999999", "1.",
    ".T.", ".F.", ".TRUE.", ".FALSE.", ".NOT.", "!", ".AND.", ".OR.", ".and.", "^", "**", "*",
    "/", "+", "-", "=", "==", "<>", "#", "!=", "<", "<=", ">", ">=", "$", "->", "CTOD(", "DTOS(",
    "DTOC(", "DATE()", "DAY(", "MONTH(", "YEAR(", "DELETED()", "IIF(", "IF(", "RECNO()", "STR(",
    "SUBSTR(", "SUBS(", "TIME()", "UPPER(", "VAL(", "SOUNDEX(", "RIGHT(", "LEFT(", "TRIM(",
    "DESCEND(", "SPACE(", "LEN(", "STRZERO(", "ALLTRIM(", "EMPTY(", "TIMEODAY(", "FOO(", "SPACE(900)",
    "SPACE(2000)", "\x01", "\xE9", "@", ";", "->NAME",
};

// Well-formed starting points that reach nested calls, conversions and aliases. The SPACE line
// needs 1000 + 1000 + 40 = 2040 characters, just under the longest text of 2047.
const std::vector<std::string> kSeeds = {
    "UPPER(NAME) = 'SM' .AND. AMOUNT > 100",
    "ACTIVE .AND. .NOT. ACTIVE .OR. ACTIVE",
    "IIF(EMPTY(HIRED), SPACE(8), DTOS(HIRED + 30)) + STR(COUNT, 5, 1)",
    "SUBSTR(TRIM(NAME) - '  x', 2) $ SOUNDEX(ALLTRIM(NAME))",
    "2^3^2 - VAL(STRZERO(AMOUNT, 12, 2)) / 0",
    "YEAR(LEFTON) + MONTH(DATE()) + DAY(CTOD('01/05/93')) + RECNO() + LEN(DESCEND(NAME))",
    "TIMEODAY(COUNT * 20) + TIME() + DTOC(HIRED) + LEFT(NAME, 3) + RIGHT(NAME, 2)",
    "SPACE(1000) + SPACE(1000) - SPACE(40)",
    "cust->NAME == NAME .OR. !DELETED()",
};

// Tokens are joined without separators, so neighbours can merge into new names or numbers, such as
// NAME1.
std::string random_expression(std::mt19937& random) {
  std::string text;
  const int count = std::uniform_int_distribution<int>(1, 40)(random);
  std::uniform_int_distribution<size_t> pick(0, kTokens.size() - 1);
  for (int i = 0; i < count; ++i) text += kTokens[pick(random)];
  return text;
}

// Applies one to four edits to a copy, so the seed itself is unchanged.
std::string mutated(std::string text, std::mt19937& random) {
  const int edits = std::uniform_int_distribution<int>(1, 4)(random);
  for (int i = 0; i < edits; ++i) {
    // An empty text has no last index, and size() - 1 would wrap round to a huge value; inserting
    // at 0 still works.
    const size_t at = text.empty() ? 0 : std::uniform_int_distribution<size_t>(0, text.size() - 1)(random);
    // Zero is left out because it would end the C string that the compiler reads.
    const char byte = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
      case 0: text.insert(at, 1, byte); break;
      case 1: if (!text.empty()) text.erase(at, 1); break;
      case 2: if (!text.empty()) text[at] = byte; break;
      default: text.insert(at, kTokens[std::uniform_int_distribution<size_t>(0, kTokens.size() - 1)(random)]);
    }
  }
  return text;
}

using ExpressionFuzz = ExpressionTest;

TEST_F(ExpressionFuzz, RandomAndMutatedExpressions) {
  // Without the alias, the cust-> tokens and the last seed would stop at an unknown table.
  ASSERT_EQ(KDSETALIAS("cust", static_cast<int16_t>(staff_)), -1);
  // The fixed seed makes the generator give the same sequence on each run, so a failing text comes
  // back.
  std::mt19937 random(20240607);
  int failures = 0;
  auto run = [&failures](const std::string& text) {
    const std::string fault = fuzz::run_expression_input(text);
    // Only texts with a fault are counted. The first ten are printed, and the count goes on for
    // the final check.
    if (!fault.empty() && ++failures <= 10) ADD_FAILURE() << fault << " for: " << text;
  };
  for (const std::string& seed : kSeeds) run(seed);
  for (int i = 0; i < 20000; ++i) run(random_expression(random));
  for (int i = 0; i < 20000; ++i) run(mutated(kSeeds[static_cast<size_t>(i) % kSeeds.size()], random));
  // Long and deep texts near every limit.
  for (const char* unit : {"(", "1+", "'ab'+", "UPPER(", ".NOT.", "1+(", "-", "SPACE(99)+"}) {
    std::string text;
    // The text grows by one unit per round and is tried at every seventh length. At most 1099 / 40
    // = 27 parentheses are closed, so deep nesting stays open and runs into the 64 operator
    // entries, while flat chains such as 1+ grow past the output limit.
    for (int i = 0; i < 1100; ++i) {
      text += unit;
      if (i % 7 == 0) run(text + "1" + std::string(static_cast<size_t>(i / 40), ')'));
    }
  }
  // The smaller buffer the engine has after a rebuild.
  engine::engine().scratch_size = 1024;
  // The compiler's output limit is now 1024 - 128 = 896 bytes.
  for (int i = 0; i < 3000; ++i) run(mutated(kSeeds[static_cast<size_t>(i) % kSeeds.size()], random));
  // The size is part of the shared engine state, so it is put back once the loop is done.
  engine::engine().scratch_size = 2048;
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace kordin::testing
