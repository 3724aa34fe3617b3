/*
 * Lists the operands, operators and functions of the expression language with their types,
 * precedence and handlers, and finds rows by name. A row's place in the table is its code in a
 * compiled expression: the evaluator reads the result letter, argument count and handler from it.
 * Both searches return the first match, so the order of the rows decides which spelling wins, and
 * a row added or moved shifts the codes of those behind it.
 */
#include "expr/function_table.h"

namespace kordin::expr {
namespace {

using H = Handler;

// A row from its name and its argument letters ("NN" for two numbers, "" for none).
constexpr FunctionRow row(int group, std::string_view name, Handler handler, int precedence,
                          char result, std::string_view arguments) {
  // Starting from zeros leaves the unused places of the name and argument arrays zero. The
  // argument count is the number of letters, so "LCC" gives 3, and run_row takes that many values
  // off the stack.
  FunctionRow r{};
  r.group = static_cast<int16_t>(group);
  r.name_length = static_cast<int16_t>(name.size());
  for (size_t i = 0; i < name.size(); ++i) r.name[i] = name[i];
  r.handler = handler;
  r.precedence = static_cast<int16_t>(precedence);
  r.result = result;
  r.argument_count = static_cast<int16_t>(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) r.arguments[i] = arguments[i];
  return r;
}

// Operands have no name, handler or arguments, because the evaluator fills them from the item or a
// field instead of calling run_row. Their result letter becomes the type of the new slot.
constexpr FunctionRow operand(int code, char result) {
  return row(code, "", H::kNone, 0, result, "");
}

}  // namespace

// Rows with the same spelling stand together and differ in their argument letters, sometimes also
// in result or handler: "+" begins at 34 with two numbers and ends at 37 with two texts, which are
// concatenated. Dates have two letters, d for a day number and D for date text, so DTOS and YEAR
// need a row for each. The extra row at the end has a group of its own, so a walk through the rows
// of one group also stops after the last function.
const FunctionRow kFunctionRows[kRowCount + 1] = {
    // Operand kinds: the codes 0-7 of a compiled expression.
    operand(0, 'C'), operand(1, 'L'), operand(2, 'd'), operand(3, 'D'),
    operand(4, 'N'), operand(5, 'n'), operand(6, 'C'), operand(7, 'N'),
    // Constants and negation (8-13).
    row(8, ".TRUE.", H::kTrue, 0, 'L', ""),
    row(8, ".T.", H::kTrue, 0, 'L', ""),
    row(10, ".FALSE.", H::kFalse, 0, 'L', ""),
    row(10, ".F.", H::kFalse, 0, 'L', ""),
    row(12, ".NOT.", H::kNot, 5, 'L', "L"),
    row(12, "!", H::kNot, 5, 'L', "L"),
    // Binary operators (14-60). Two-character spellings stand before their one-character
    // prefixes, so the first prefix match is the longest.
    row(17, "^", H::kPower, 9, 'N', "NN"),
    row(17, "**", H::kPower, 9, 'N', "NN"),
    row(19, "#", H::kNotEqual, 6, 'L', "CC"),
    row(19, "#", H::kNotEqual, 6, 'L', "NN"),
    row(19, "#", H::kNotEqual, 6, 'L', "dd"),
    row(19, "#", H::kNotEqual, 6, 'L', "LL"),
    row(19, "<>", H::kNotEqual, 6, 'L', "CC"),
    row(19, "<>", H::kNotEqual, 6, 'L', "NN"),
    row(19, "<>", H::kNotEqual, 6, 'L', "dd"),
    row(19, "<>", H::kNotEqual, 6, 'L', "LL"),
    row(19, "!=", H::kNotEqual, 6, 'L', "CC"),
    row(19, "!=", H::kNotEqual, 6, 'L', "NN"),
    row(19, "!=", H::kNotEqual, 6, 'L', "dd"),
    row(19, "!=", H::kNotEqual, 6, 'L', "LL"),
    row(21, ">=", H::kGreaterEqual, 6, 'L', "CC"),
    row(21, ">=", H::kGreaterEqual, 6, 'L', "NN"),
    row(21, ">=", H::kGreaterEqual, 6, 'L', "dd"),
    row(23, "<=", H::kLessEqual, 6, 'L', "CC"),
    row(23, "<=", H::kLessEqual, 6, 'L', "NN"),
    row(23, "<=", H::kLessEqual, 6, 'L', "dd"),
    row(25, "+", H::kAddNumbers, 7, 'N', "NN"),
    row(25, "+", H::kAddNumbers, 7, 'd', "Nd"),
    row(25, "+", H::kAddNumbers, 7, 'd', "dN"),
    row(25, "+", H::kConcatenate, 7, 'C', "CC"),
    row(30, "-", H::kSubtractNumbers, 7, 'N', "NN"),
    row(30, "-", H::kSubtractNumbers, 7, 'N', "dd"),
    row(30, "-", H::kSubtractNumbers, 7, 'd', "dN"),
    row(30, "-", H::kConcatenateTrimmed, 7, 'C', "CC"),
    row(40, "*", H::kMultiply, 8, 'N', "NN"),
    row(50, "/", H::kDivide, 8, 'N', "NN"),
    row(70, "$", H::kContains, 6, 'L', "CC"),
    row(80, "==", H::kExactlyEqual, 6, 'L', "CC"),
    row(80, "==", H::kExactlyEqual, 6, 'L', "NN"),
    row(80, "==", H::kExactlyEqual, 6, 'L', "LL"),
    row(80, "==", H::kExactlyEqual, 6, 'L', "dd"),
    row(82, "=", H::kEqual, 6, 'L', "CC"),
    row(82, "=", H::kEqual, 6, 'L', "NN"),
    row(82, "=", H::kEqual, 6, 'L', "dd"),
    row(82, "=", H::kEqual, 6, 'L', "LL"),
    row(100, ">", H::kGreater, 6, 'L', "CC"),
    row(100, ">", H::kGreater, 6, 'L', "NN"),
    row(100, ">", H::kGreater, 6, 'L', "dd"),
    row(110, "<", H::kLess, 6, 'L', "CC"),
    row(110, "<", H::kLess, 6, 'L', "NN"),
    row(110, "<", H::kLess, 6, 'L', "dd"),
    row(150, ".OR.", H::kOr, 3, 'L', "LL"),
    row(160, ".AND.", H::kAnd, 4, 'L', "LL"),
    // Functions (61-101).
    row(175, "CTOD", H::kCtod, 0, 'd', "C"),
    row(180, "DTOS", H::kDtos, 0, 'C', "D"),
    row(180, "DTOS", H::kDtos, 0, 'C', "d"),
    row(185, "DTOC", H::kDtoc, 0, 'C', "D"),
    row(185, "DTOC", H::kDtoc, 0, 'C', "d"),
    row(190, "DATE", H::kDate, 0, 'd', ""),
    row(194, "DAY", H::kDay, 0, 'N', "d"),
    row(194, "DAY", H::kDay, 0, 'N', "D"),
    row(196, "MONTH", H::kMonth, 0, 'N', "d"),
    row(196, "MONTH", H::kMonth, 0, 'N', "D"),
    row(198, "YEAR", H::kYear, 0, 'N', "d"),
    row(198, "YEAR", H::kYear, 0, 'N', "D"),
    row(200, "DELETED", H::kDeleted, 0, 'L', ""),
    row(220, "IIF", H::kConditional, 0, 'C', "LCC"),
    row(220, "IIF", H::kConditional, 0, 'N', "LNN"),
    row(220, "IIF", H::kConditional, 0, 'L', "LLL"),
    row(220, "IIF", H::kConditional, 0, 'd', "Ldd"),
    row(222, "IF", H::kConditional, 0, 'C', "LCC"),
    row(222, "IF", H::kConditional, 0, 'N', "LNN"),
    row(222, "IF", H::kConditional, 0, 'L', "LLL"),
    row(222, "IF", H::kConditional, 0, 'd', "Ldd"),
    row(240, "RECNO", H::kRecno, 0, 'N', ""),
    row(250, "STR", H::kStr, 0, 'C', "NNN"),
    row(260, "SUBSTR", H::kSubstr, 0, 'C', "CNN"),
    row(270, "TIME", H::kTime, 0, 'C', ""),
    row(280, "UPPER", H::kUpper, 0, 'C', "C"),
    row(290, "VAL", H::kVal, 0, 'N', "C"),
    row(300, "SOUNDEX", H::kSoundex, 0, 'C', "C"),
    row(310, "RIGHT", H::kRight, 0, 'C', "CN"),
    row(320, "LEFT", H::kLeft, 0, 'C', "CN"),
    row(330, "TRIM", H::kTrim, 0, 'C', "C"),
    row(340, "DESCEND", H::kDescend, 0, 'C', "C"),
    row(350, "SPACE", H::kSpace, 0, 'C', "N"),
    row(360, "LEN", H::kLen, 0, 'N', "C"),
    row(370, "STRZERO", H::kStrzero, 0, 'C', "NNN"),
    row(380, "ALLTRIM", H::kAlltrim, 0, 'C', "C"),
    row(390, "EMPTY", H::kEmpty, 0, 'L', "C"),
    row(390, "EMPTY", H::kEmpty, 0, 'L', "N"),
    row(390, "EMPTY", H::kEmpty, 0, 'L', "L"),
    row(390, "EMPTY", H::kEmpty, 0, 'L', "d"),
    row(400, "TIMEODAY", H::kTimeOfDay, 0, 'C', "N"),
    // The end row.
    row(kEndGroup, "", H::kNone, 0, 0, ""),
};

// Tests the rows from `first` to `last`, both included, and returns the first whose name begins
// the text. For >=5 the row ">=" at 28 is met before ">" at 53. An empty row name would match any
// text, so the range must leave out the operand rows and the end row. Case counts: .and. does not
// match .AND.
int find_prefix_row(std::string_view text, int first, int last) {
  for (int i = first; i <= last; ++i) {
    if (text.starts_with(kFunctionRows[i].row_name())) return i;
  }
  return -1;
}

int find_function_row(std::string_view name) {
  // From four letters on, a name may be cut short: SUBS finds SUBSTR, but SUB finds nothing.
  // Shorter names such as STR or IF must be complete.
  constexpr size_t kAbbreviation = 4;
  // TIME is also a valid abbreviation of TIMEODAY, and it finds the right row only because TIME
  // stands first in the table. An empty name is a prefix of every row but matches no row's length,
  // so it gives -1.
  for (int i = kFirstFunctionRow; i < kRowCount; ++i) {
    const std::string_view row_name = kFunctionRows[i].row_name();
    if (!row_name.starts_with(name)) continue;
    if (name.size() >= kAbbreviation || name.size() == row_name.size()) return i;
  }
  return -1;
}

}  // namespace kordin::expr
