// The function table: one row for every spelling of every operator and built-in function of
// the expression language. A row's index is the code a compiled expression stores for it;
// rows that spell one operator or function share a group number and stand next to each other,
// one row per overload, so the type check can walk a group in order to find the variant that
// fits its arguments.
#pragma once

#include <cstdint>
#include <string_view>

namespace kordin::expr {

// Type letters of values.
inline constexpr char kTypeCharacter = 'C';
inline constexpr char kTypeLogical = 'L';
inline constexpr char kTypeNumber = 'N';
inline constexpr char kTypeDay = 'd';        // a date as a day number
inline constexpr char kTypeDateText = 'D';   // a date field's 8 characters CCYYMMDD
inline constexpr char kTypeNumberText = 'n'; // a numeric field's raw characters

// The routine of the evaluator that executes a row.
enum class Handler : uint32_t {
  kNone, kTrue, kFalse, kNot, kPower, kNotEqual, kGreaterEqual, kLessEqual, kAddNumbers,
  kConcatenate, kSubtractNumbers, kConcatenateTrimmed, kMultiply, kDivide, kContains,
  kExactlyEqual, kEqual, kGreater, kLess, kOr, kAnd, kCtod, kDtos, kDtoc, kDate, kDay, kMonth,
  kYear, kDeleted, kConditional, kRecno, kStr, kSubstr, kTime, kUpper, kVal, kSoundex, kRight,
  kLeft, kTrim, kDescend, kSpace, kLen, kStrzero, kAlltrim, kEmpty, kTimeOfDay,
  kCount
};

inline constexpr int kRowNameSize = 12;  // at most 11 characters and a zero
inline constexpr int kMaxArguments = 3;

// One 32-byte row.
//
//   0  2  group number          16  4  handler
//   2  2  name length           20  2  precedence (binary operators; 0 otherwise)
//   4 12  name, zero padded     22  2  result type letter
//                               24  2  argument count
//                               26  6  three argument type letters, 0 where unused
struct FunctionRow {
  int16_t group;
  int16_t name_length;
  char name[kRowNameSize];
  Handler handler;
  int16_t precedence;
  int16_t result;
  int16_t argument_count;
  int16_t arguments[kMaxArguments];

  std::string_view row_name() const {
    return std::string_view(name, static_cast<size_t>(name_length));
  }
};
static_assert(sizeof(FunctionRow) == 32);

// Row indices the compiler and evaluator name.
inline constexpr int kRowCount = 102;
inline constexpr int kOperandRows = 8;        // codes 0-7 are operands
inline constexpr int kFirstConstantRow = 8;   // .TRUE. .T. .FALSE. .F. .NOT. !
inline constexpr int kLastConstantRow = 13;
inline constexpr int kRowNot = 12;
inline constexpr int kRowBang = 13;
inline constexpr int kFirstOperatorRow = 14;  // ^
inline constexpr int kLastOperatorRow = 60;   // .AND.
inline constexpr int kFirstFunctionRow = 61;  // CTOD
inline constexpr int kRowStr = 83;
inline constexpr int kRowSubstr = 84;
inline constexpr int kEndGroup = -1;

// The 102 rows followed by the end row (group -1).
extern const FunctionRow kFunctionRows[kRowCount + 1];

inline const FunctionRow& function_row(int index) { return kFunctionRows[index]; }

// The first row from `first` to `last` whose name is a prefix of `text` (already upper case),
// or -1.
int find_prefix_row(std::string_view text, int first, int last);

// The first function row (61 onward) that `name` (upper case) names: the row's name begins with
// it and it has at least 4 characters or the row's full length. -1 when none does.
int find_function_row(std::string_view name);

}  // namespace kordin::expr
