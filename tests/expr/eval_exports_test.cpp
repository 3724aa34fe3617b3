/*
 * Runs expression texts through the exports that compile and evaluate in one call, each of which
 * hands back one type of result. Success is -1 and failure 0, and the error list tells a reported
 * failure from a mere mismatch of types.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/expr/expression_fixture.h"

namespace kordin::testing {
namespace {

using EvalExports = ExpressionTest;

TEST_F(EvalExports, EachExportTakesItsOwnType) {
  EXPECT_EQ(KDEVAL("NAME = 'SMITH'"), -1);
  EXPECT_EQ(KDEVAL("NAME + 1"), 0);
  EXPECT_EQ(errors(), std::vector<int>{2050});

  double number = 0;
  EXPECT_EQ(KDEVALDOUBLE("AMOUNT", &number), -1);
  EXPECT_EQ(number, 150.25);
  EXPECT_EQ(KDEVALDOUBLE("YEAR(HIRED) + 1", &number), -1);
  EXPECT_EQ(number, 1994);
  // The 7 shows that a result of the wrong type leaves the caller's variable alone. The check at
  // the end of the test proves that such a mismatch reports no error.
  number = 7;
  EXPECT_EQ(KDEVALDOUBLE("NAME", &number), 0);
  EXPECT_EQ(number, 7);

  char logical[4] = "xxx";
  EXPECT_EQ(KDEVALLOGICAL("ACTIVE", logical), -1);
  EXPECT_STREQ(logical, ".T.");
  EXPECT_EQ(KDEVALLOGICAL("'a' $ NAME", logical), -1);
  EXPECT_STREQ(logical, ".F.");
  EXPECT_EQ(KDEVALLOGICAL("COUNT", logical), 0);

  char text[16];
  std::memset(text, '#', sizeof text);
  EXPECT_EQ(KDEVALSTRING("TRIM(NAME)", text), -1);
  EXPECT_EQ(std::string(text, 6), "SMITH#");  // no terminator
  std::memset(text, '#', sizeof text);
  // An empty text returns 0 just as a wrong type does, and the buffer stays untouched.
  EXPECT_EQ(KDEVALSTRING("''", text), 0);
  EXPECT_EQ(KDEVALSTRING("HIRED", text), 0);  // a date is not a string
  EXPECT_EQ(text[0], '#');
  EXPECT_EQ(KDEVALSTRING("DTOS(HIRED)", text), -1);
  EXPECT_EQ(std::string(text, 8), "19930105");
  EXPECT_TRUE(errors().empty());
}

TEST_F(EvalExports, FailuresReportOnce) {
  EXPECT_EQ(KDEVAL("UPPER("), 0);
  EXPECT_EQ(errors(), std::vector<int>{1620});
  double number = 0;
  EXPECT_EQ(KDEVALDOUBLE("LEFT(NAME, -1)", &number), 0);
  EXPECT_EQ(errors(), std::vector<int>{550});
  KDCLOSEALL();
  errors();
  // A constant compiles without a table, but this export still needs one.
  EXPECT_EQ(KDEVAL("1"), 0);
  EXPECT_EQ(errors(), std::vector<int>{1409});
}

}  // namespace
}  // namespace kordin::testing
