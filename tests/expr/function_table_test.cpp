/*
 * Holds the expression function table to its expected contents: sampled rows are compared column
 * by column, grouping and handlers are checked over the whole table, and the lookups must turn a
 * full name, a shortened name or the start of an operator text into the right row. Row numbers tie
 * these together, so an inserted or moved row breaks samples and lookups alike.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "expr/evaluation.h"
#include "expr/function_table.h"

namespace kordin::expr {
namespace {

TEST(FunctionTable, RowsAndGroups) {
  struct RowCase {
    int row;
    int group;
    const char* name;
    int precedence;
    char result;
    const char* arguments;
  };
  const RowCase cases[] = {
      {0, 0, "", 0, 'C', ""},          {5, 5, "", 0, 'n', ""},
      {9, 8, ".T.", 0, 'L', ""},       {13, 12, "!", 5, 'L', "L"},
      {14, 17, "^", 9, 'N', "NN"},     {15, 17, "**", 9, 'N', "NN"},
      {19, 19, "#", 6, 'L', "LL"},     {27, 19, "!=", 6, 'L', "LL"},
      {31, 23, "<=", 6, 'L', "CC"},    {35, 25, "+", 7, 'd', "Nd"},
      {39, 30, "-", 7, 'N', "dd"},     {41, 30, "-", 7, 'C', "CC"},
      {44, 70, "$", 6, 'L', "CC"},     {48, 80, "==", 6, 'L', "dd"},
      {59, 150, ".OR.", 3, 'L', "LL"}, {60, 160, ".AND.", 4, 'L', "LL"},
      {61, 175, "CTOD", 0, 'd', "C"},  {63, 180, "DTOS", 0, 'C', "d"},
      {77, 220, "IIF", 0, 'd', "Ldd"}, {83, 250, "STR", 0, 'C', "NNN"},
      {84, 260, "SUBSTR", 0, 'C', "CNN"}, {100, 390, "EMPTY", 0, 'L', "d"},
      {101, 400, "TIMEODAY", 0, 'C', "N"},
  };
  for (const RowCase& c : cases) {
    const FunctionRow& row = function_row(c.row);
    EXPECT_EQ(row.group, c.group) << c.row;
    EXPECT_EQ(row.row_name(), c.name) << c.row;
    EXPECT_EQ(row.precedence, c.precedence) << c.row;
    EXPECT_EQ(row.result, c.result) << c.row;
    std::string arguments;
    for (int i = 0; i < row.argument_count; ++i) arguments += static_cast<char>(row.arguments[i]);
    EXPECT_EQ(arguments, c.arguments) << c.row;
  }
  // One more row stands past the counted ones, and its group marks the end.
  EXPECT_EQ(function_row(kRowCount).group, kEndGroup);

  // A group's rows stand together; every row past the operands has a handler, shared by
  // every row of one name.
  std::set<int> closed_groups;
  std::map<std::string, Handler> handlers;
  for (int i = 0; i < kRowCount; ++i) {
    const FunctionRow& row = function_row(i);
    // A group is closed once a row of another group follows it, and meeting it again fails. Rows
    // 19 and 27 are both in group 19, so rows 20 to 26 must be too.
    if (i > 0 && function_row(i - 1).group != row.group) closed_groups.insert(function_row(i - 1).group);
    EXPECT_FALSE(closed_groups.count(row.group)) << i;
    if (i < kOperandRows) continue;
    EXPECT_NE(handler_function(row.handler), nullptr) << i;
    auto [it, added] = handlers.emplace(std::string(row.row_name()) + "/" +
                                            std::to_string(row.group), row.handler);
    // Rows 39 and 41 are both "-" in group 30, with arguments dd and CC: they share one map key
    // but may have different handlers.
    const bool split = row.row_name() == "+" || row.row_name() == "-";  // numbers and strings
    if (!added && !split) {
      EXPECT_EQ(it->second, row.handler) << i;
    }
  }
}

TEST(FunctionTable, Abbreviations) {
  // Four letters are enough for SUBSTR, three are not. TIME also begins TIMEODAY (row 101), yet it
  // gives row 85.
  EXPECT_EQ(find_function_row("SUBS"), kRowSubstr);
  EXPECT_EQ(find_function_row("SUBSTR"), kRowSubstr);
  EXPECT_EQ(find_function_row("SUB"), -1);
  EXPECT_EQ(find_function_row("STR"), kRowStr);
  EXPECT_EQ(find_function_row("TIME"), 85);
  EXPECT_EQ(find_function_row("TIMEO"), 101);
  EXPECT_EQ(find_function_row("IF"), 78);
  EXPECT_EQ(find_function_row("DAY"), 67);
  EXPECT_EQ(find_function_row("DA"), -1);
  EXPECT_EQ(find_function_row(""), -1);
  // Text may follow the operator, and the longer operator wins: "<=5" gives row 31, not the "<" of
  // row 56.
  EXPECT_EQ(find_prefix_row("<=5", kFirstOperatorRow, kLastOperatorRow), 31);
  EXPECT_EQ(find_prefix_row("<5", kFirstOperatorRow, kLastOperatorRow), 56);
  EXPECT_EQ(find_prefix_row("**2", kFirstOperatorRow, kLastOperatorRow), 15);
}

}  // namespace
}  // namespace kordin::expr
