#include "expr/compiler.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/aliases.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/fields.h"
#include "engine/memory_block.h"
#include "expr/compiled_block.h"
#include "expr/decimal_text.h"
#include "expr/expression_state.h"
#include "expr/function_table.h"
#include "expr/scanner.h"
#include "expr/type_check.h"

namespace kordin::expr {
namespace {

using engine::EngineState;
using engine::FieldDescriptor;
using engine::FieldRef;
using engine::find_alias;
using engine::find_field_in;
using engine::work_area_at;
using engine::field_descriptor;
using engine::allocate_block_or_report;
using engine::report_error;

// Operator-stack entries below 0.
constexpr int kOpenMarker = -3;  // an open parenthesis or an argument list
constexpr int kNotMarker = -5;   // the operand of .NOT.
// Negative like the markers, so a loop that tests top() >= 0 also stops at the bottom of the
// stack.
constexpr int kStackEmpty = -2;
constexpr int kStackEntries = kOperatorStackBytes / kWordSize;

constexpr size_t kMaxFieldName = 10;
constexpr size_t kMaxAliasName = 8;

// Arguments a call may leave out, filled in as numeric constants.
constexpr double kStrDefaultWidth = 10;
constexpr double kStrDefaultDecimals = 0;
constexpr double kSubstrDefaultCount = 32767;

class Compiler {
 public:
  // Keeps the text pointer without copying, so the text must outlive the compiler and must not lie
  // in the output buffer.
  Compiler(const char* text, uint8_t* output, int limit)
      : text_(text), scan_(text), output_(output), limit_(limit) {}

  // Writes the whole block into the output; false after reporting an error.
  bool compile();
  int written() const { return written_; }

 private:
  bool parse_expression(bool in_arguments);
  bool parse_operand(bool in_arguments);
  bool parse_parenthesis();
  bool parse_constant_row(int row, bool in_arguments);
  bool parse_number();
  bool parse_string();
  bool parse_identifier();
  bool parse_function(std::string_view name, const char* open);
  bool parse_alias_field(std::string_view alias);
  bool emit_field(int area, std::string_view name);
  bool emit_pending();

  bool emit(const void* bytes, int count);
  bool emit_word(int value) {
    uint8_t word[kWordSize];
    base::put_u16(word, value);
    return emit(word, kWordSize);
  }
  bool emit_number(double value);

  bool push(int entry);
  int top() const { return depth_ > 0 ? stack_[static_cast<size_t>(depth_ - 1)] : kStackEmpty; }
  int pop() { return depth_ > 0 ? stack_[static_cast<size_t>(--depth_)] : kStackEmpty; }

  bool fail(int number) { return fail_expression(number, text_); }
  bool fail_at(int number, std::string_view word) { return fail_expression_at(number, text_, word); }

  const char* text_;
  const char* scan_;
  uint8_t* output_;
  int limit_;
  int written_ = 0;
  // Entries are function-table rows, from 0 up, or the negative markers.
  std::array<int16_t, kStackEntries> stack_{};
  int depth_ = 0;
};

bool Compiler::compile() {
  const size_t length = std::strlen(text_);
  // The terminating zero byte counts too. Comparing here, in size_t, keeps the later casts of the
  // length to int in range.
  if (length + 1 > static_cast<size_t>(limit_)) return fail(engine::kErrTooManyParams);
  // With no table in the current area the word is -1. An expression made only of constants still
  // compiles then, while a plain field name fails in emit_field.
  const int area = work_area_at(engine::engine().current_area) ? engine::engine().current_area : -1;
  if (!emit_word(kCharacterConstant) || !emit_word(static_cast<int>(length + 1)) ||
      !emit(text_, static_cast<int>(length + 1)) || !emit_word(area)) {
    return false;
  }
  // The postfix items begin here, after the text and the area word; type_check is given this
  // position, not the start of the output.
  const int items = written_;
  if (!parse_expression(false)) return false;
  if (depth_ != 0) return fail(engine::kErrIncompleteExpression);
  if (!emit_word(kEndWord)) return false;
  return type_check(output_ + items, text_, expression_state().result_type);
}

// An operand, then as long as an operator follows, that operator and the next operand. The
// expression ends at a zero byte, ')' or ',' (not consumed); inside an argument list also at
// anything that is not an operator, which the list then rejects as a missing delimiter.
bool Compiler::parse_expression(bool in_arguments) {
  for (;;) {
    if (!parse_operand(in_arguments)) return false;
    scan_ = skip_blanks(scan_);
    if (*scan_ == '\0' || *scan_ == ')' || *scan_ == ',') return emit_pending();
    const int row = find_prefix_row(upper_token(scan_), kFirstOperatorRow, kLastOperatorRow);
    if (row < 0) return in_arguments ? emit_pending() : fail(engine::kErrInvalidOperator);
    scan_ += function_row(row).name_length;
    // Equal precedence pops too: every binary operator is left-associative, ^ included.
    while (top() >= 0 && function_row(top()).precedence >= function_row(row).precedence) {
      // An operator is emitted once both its operands are out. 2^3^2 becomes 2 3 ^ 2 ^, which is
      // 64 and not 512.
      if (!emit_word(pop())) return false;
    }
    // The top is now a marker, the empty stack or an operator of lower precedence, which must wait
    // until this one has been emitted.
    if (!push(row)) return false;
  }
}

// Emits the operators pending down to the nearest marker.
bool Compiler::emit_pending() {
  // The marker itself stays on the stack; the method that pushed it pops it once its group is
  // complete.
  while (top() >= 0) {
    if (!emit_word(pop())) return false;
  }
  return true;
}

bool Compiler::parse_operand(bool in_arguments) {
  scan_ = skip_blanks(scan_);
  const char c = *scan_;
  if (c == '(') return parse_parenthesis();
  if (c == '.' || c == '!') {
    // A point may begin a logical constant or a number, so the table is tried first; .5 matches no
    // row there and goes on to parse_number.
    const int row = find_prefix_row(upper_token(scan_), kFirstConstantRow, kLastConstantRow);
    if (row >= 0) return parse_constant_row(row, in_arguments);
  }
  // Operators are looked for only after an operand, so a sign found here belongs to the number. It
  // therefore binds tighter than any operator: -2^2 becomes -2 2 ^, which is 4.
  if (is_digit(c) || c == '-' || c == '+' || c == '.') return parse_number();
  if (c == '"' || c == '\'') return parse_string();
  if (is_identifier_char(c)) return parse_identifier();
  return fail(engine::kErrInvalidNumber);
}

bool Compiler::parse_parenthesis() {
  ++scan_;
  // The marker shields operators written before the parenthesis. In 8-(3-1) the inner minus would
  // otherwise pop the outer one and give 8 3 - 1 -, which is 4; with it the items are 8 3 1 - -,
  // which is 6.
  if (!push(kOpenMarker) || !parse_expression(false)) return false;
  scan_ = skip_blanks(scan_);
  if (*scan_ != ')') return fail(engine::kErrParentheses);
  ++scan_;
  pop();
  return true;
}

// A logical constant, or .NOT. with its operand: everything up to the end of the enclosing
// parenthesis, argument or expression, so operators written before it stay pending.
bool Compiler::parse_constant_row(int row, bool in_arguments) {
  scan_ += function_row(row).name_length;
  if (row == kRowNot || row == kRowBang) {
    // The flag is passed on so that an operand inside an argument list ends where the argument
    // itself would.
    if (!push(kNotMarker) || !parse_expression(in_arguments)) return false;
    pop();
  }
  // For .NOT. the operand is already out, so its row follows as a postfix operator: .NOT. A .AND.
  // B becomes A B .AND. .NOT., negating the whole conjunction.
  return emit_word(row);
}

bool Compiler::parse_number() {
  // The first character may be a sign or a point, so it is taken without a test. The loop accepts
  // no exponent: in 1E5 it stops at the E.
  const char* start = scan_++;
  while (is_digit(*scan_) || *scan_ == '.') ++scan_;
  const double value = decimal_value(std::string_view(start, static_cast<size_t>(scan_ - start)));
  // A point that begins a logical operator is not the number's: 1.AND.X is 1 .AND. X.
  const char* point = scan_ - 1;
  if (begins_with_word(point, ".AND.") || begins_with_word(point, ".OR.") ||
      begins_with_word(point, ".NOT.")) {
    // Only the cursor moves back; the value needs no second reading, since "1." and "1" both give
    // 1.
    --scan_;
  }
  return emit_number(value);
}

bool Compiler::parse_string() {
  const char mark = *scan_++;
  const char* close = std::strchr(scan_, mark);
  if (close == nullptr) return fail(engine::kErrStringDelimiter);
  // The count leaves out both quotes, and no terminator is stored. Text between double quotes may
  // hold single quotes and the reverse, because only the opening mark ends it.
  const int count = static_cast<int>(close - scan_);
  if (!emit_word(kCharacterConstant) || !emit_word(count) || !emit(scan_, count)) return false;
  scan_ = close + 1;
  return true;
}

bool Compiler::parse_identifier() {
  const char* start = scan_;
  const size_t length = identifier_length(start);
  const std::string_view name(start, length);
  // Looks ahead without moving scan_. Blanks may stand between a function name and its
  // parenthesis, but not between an alias and its arrow.
  const char* after = skip_blanks(start + length);
  if (*after == '(') return parse_function(name, after);
  if (start[length] == '-' && start[length + 1] == '>') return parse_alias_field(name);
  scan_ = start + length;
  return emit_field(engine::engine().current_area, name);
}

bool Compiler::parse_function(std::string_view name, const char* open) {
  const int row = find_function_row(upper_name(name));
  if (row < 0) return fail_at(engine::kErrUnsupportedFunction, name);
  scan_ = open + 1;
  if (!push(kOpenMarker)) return false;
  int count = 0;
  for (;;) {
    scan_ = skip_blanks(scan_);
    if (*scan_ == '\0') return fail(engine::kErrParentheses);
    if (*scan_ == ')') break;
    if (!parse_expression(true)) return false;
    ++count;
    scan_ = skip_blanks(scan_);
    if (*scan_ == ')') break;
    if (*scan_ != ',') return fail(engine::kErrDelimiters);
    ++scan_;
  }
  ++scan_;
  pop();
  const int wanted = function_row(row).argument_count;
  if (count != wanted && row == kRowStr) {
    if (count == 1 && !emit_number(kStrDefaultWidth)) return false;
    if (count == 1) ++count;
    if (count == 2 && !emit_number(kStrDefaultDecimals)) return false;
    if (count == 2) ++count;
  } else if (count != wanted && row == kRowSubstr && count == 2) {
    if (!emit_number(kSubstrDefaultCount)) return false;
    ++count;
  }
  if (count != wanted) return fail(engine::kErrParameterCount);
  return emit_word(row);
}

// ALIAS->FIELD: the field is looked up in the table the calling task gave that alias.
bool Compiler::parse_alias_field(std::string_view alias) {
  const int area = alias.size() <= kMaxAliasName ? find_alias(alias) : -1;
  if (area < 0 || !work_area_at(area)) return fail(engine::kErrNoDatabase);
  // The alias is a view into the source text, so its end plus the two characters of the arrow is
  // where the field name starts.
  scan_ = alias.data() + alias.size() + 2;
  const size_t length = identifier_length(scan_);
  const std::string_view field(scan_, length);
  scan_ += length;
  return emit_field(area, field);
}

bool Compiler::emit_field(int area, std::string_view name) {
  if (!work_area_at(area)) return fail(engine::kErrNoDatabase);
  if (name.empty()) return fail(engine::kErrInvalidNumber);
  if (name.size() > kMaxFieldName) return fail_at(engine::kErrInvalidNumber, name);
  const FieldRef ref = find_field_in(area, name, false);
  const FieldDescriptor* field = field_descriptor(ref);
  if (field == nullptr) return fail_at(engine::kErrInvalidNumber, name);
  int code = 0;
  switch (field->type) {
    case 'C': code = kCharacterField; break;
    case 'L': code = kLogicalField; break;
    case 'D': code = kDateTextField; break;
    case 'N': code = kNumberTextField; break;
    default: return fail(engine::kErrTypeCheck);
  }
  return emit_word(code) && emit_word(ref.field) && emit_word(area);
}

bool Compiler::emit(const void* bytes, int count) {
  // Compares with the room left instead of adding to written_, so a large count cannot overflow;
  // nothing is written when it does not fit.
  if (count > limit_ - written_) return fail(engine::kErrTooManyParams);
  if (count > 0) std::memcpy(output_ + written_, bytes, static_cast<size_t>(count));
  written_ += count;
  return true;
}

bool Compiler::emit_number(double value) {
  uint8_t item[kNumberItemSize];
  base::put_u16(item, kNumericConstant);
  std::memcpy(item + kWordSize, &value, sizeof value);
  return emit(item, kNumberItemSize);
}

bool Compiler::push(int entry) {
  if (depth_ == kStackEntries) return fail(engine::kErrTooManyParams);
  stack_[static_cast<size_t>(depth_++)] = static_cast<int16_t>(entry);
  return true;
}

}  // namespace

int compile_expression(const char* source, uint8_t** out) {
  *out = nullptr;
  forget_expression_fault();
  // The text may lie in the scratch buffer the output is about to overwrite.
  const std::string copy = source != nullptr ? source : "";
  const char* text = copy.c_str();
  EngineState& state = engine::engine();
  if (state.scratch == nullptr || state.scratch_size <= kOperatorStackBytes) {
    report_error(engine::kErrTooManyParams, text);
    return -1;
  }
  uint8_t* output = reinterpret_cast<uint8_t*>(state.scratch);
  Compiler compiler(text, output, state.scratch_size - kOperatorStackBytes);
  if (!compiler.compile()) return -1;
  const int length = compiler.written();
  auto* block = static_cast<uint8_t*>(allocate_block_or_report(static_cast<uint32_t>(length)));
  if (block == nullptr) return -1;
  std::memcpy(block, output, static_cast<size_t>(length));
  *out = block;
  return length;
}

}  // namespace kordin::expr
