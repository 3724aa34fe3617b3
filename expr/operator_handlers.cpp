// The operators: comparisons, arithmetic, logic, string joining and containment.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "expr/evaluation.h"

namespace kordin::expr {
namespace {

// -1, 0 or 1. Character values compare bytewise over the shorter length, so a left operand that
// begins with the right one compares equal; logicals are 0 when both are alike, else 1. The
// collation setting does not apply here.
int compare(const ValueSlot& left, const ValueSlot& right) {
  switch (left.type) {
    case kTypeCharacter: {
      const size_t common = static_cast<size_t>(std::min(left.length, right.length));
      const int bytes = common > 0 ? std::memcmp(left.data, right.data, common) : 0;
      if (bytes != 0) return bytes < 0 ? -1 : 1;
      return left.length < right.length ? -1 : 0;
    }
    case kTypeLogical:
      return truth_of(left) == truth_of(right) ? 0 : 1;
    default: {
      const double a = number_of(left);
      const double b = number_of(right);
      return a < b ? -1 : (a > b ? 1 : 0);
    }
  }
}

// The not-equal operators leave the comparison itself: 0 when equal, else -1 or 1.
void not_equal(Evaluation& e, ValueSlot* a) { set_logical(e, a[0], compare(a[0], a[1])); }
void equal(Evaluation& e, ValueSlot* a) { set_logical(e, a[0], compare(a[0], a[1]) == 0); }
void exactly_equal(Evaluation& e, ValueSlot* a) {
  const bool same_length = a[0].type != kTypeCharacter || a[0].length == a[1].length;
  set_logical(e, a[0], same_length && compare(a[0], a[1]) == 0);
}
void greater(Evaluation& e, ValueSlot* a) { set_logical(e, a[0], compare(a[0], a[1]) > 0); }
void greater_equal(Evaluation& e, ValueSlot* a) { set_logical(e, a[0], compare(a[0], a[1]) >= 0); }
void less(Evaluation& e, ValueSlot* a) { set_logical(e, a[0], compare(a[0], a[1]) < 0); }
void less_equal(Evaluation& e, ValueSlot* a) { set_logical(e, a[0], compare(a[0], a[1]) <= 0); }

void logical_and(Evaluation& e, ValueSlot* a) { set_logical(e, a[0], truth_of(a[0]) && truth_of(a[1])); }
void logical_or(Evaluation& e, ValueSlot* a) { set_logical(e, a[0], truth_of(a[0]) || truth_of(a[1])); }
void logical_not(Evaluation& e, ValueSlot* a) { set_logical(e, a[0], !truth_of(a[0])); }
void true_constant(Evaluation& e, ValueSlot* a) { set_logical(e, a[0], 1); }
void false_constant(Evaluation& e, ValueSlot* a) { set_logical(e, a[0], 0); }

// Numbers and day numbers: a sum is a date when either operand is one.
void add_numbers(Evaluation& e, ValueSlot* a) {
  const char type = a[0].type == kTypeDay || a[1].type == kTypeDay ? kTypeDay : kTypeNumber;
  set_number(e, a[0], number_of(a[0]) + number_of(a[1]), type);
}
// Date minus date is a number of days; date minus number a date.
void subtract_numbers(Evaluation& e, ValueSlot* a) {
  const char type = a[0].type == a[1].type ? kTypeNumber : kTypeDay;
  set_number(e, a[0], number_of(a[0]) - number_of(a[1]), type);
}
void multiply(Evaluation& e, ValueSlot* a) { set_number(e, a[0], number_of(a[0]) * number_of(a[1])); }
void divide(Evaluation& e, ValueSlot* a) {
  const double divisor = number_of(a[1]);
  set_number(e, a[0], divisor == 0 ? 0 : number_of(a[0]) / divisor);
}
void power(Evaluation& e, ValueSlot* a) { set_number(e, a[0], std::pow(number_of(a[0]), number_of(a[1]))); }

// The right operand already follows the left one.
void concatenate(Evaluation&, ValueSlot* a) {
  a[0].length = static_cast<int16_t>(a[0].length + a[1].length);
}

// Joins with the left operand's trailing blanks (spaces or zero bytes) moved to the end.
void concatenate_trimmed(Evaluation&, ValueSlot* a) {
  int kept = a[0].length;
  while (kept > 0 && (a[0].data[kept - 1] == ' ' || a[0].data[kept - 1] == '\0')) --kept;
  const int moved = a[0].length - kept;
  std::memmove(a[0].data + kept, a[1].data, static_cast<size_t>(a[1].length));
  std::memset(a[0].data + kept + a[1].length, ' ', static_cast<size_t>(moved));
  a[0].length = static_cast<int16_t>(a[0].length + a[1].length);
}

// Whether the left string occurs in the right one; the empty string occurs in every string.
void contains(Evaluation& e, ValueSlot* a) {
  const std::string_view needle = text_of(a[0]);
  const std::string_view haystack = text_of(a[1]);
  bool found = needle.empty();
  for (size_t i = 0; !found && needle.size() <= haystack.size() &&
                     i <= haystack.size() - needle.size(); ++i) {
    found = haystack[i] == needle[0] && haystack.compare(i, needle.size(), needle) == 0;
  }
  set_logical(e, a[0], found);
}

}  // namespace

void add_operator_handlers(HandlerTable& t) {
  entry(t, Handler::kTrue) = true_constant;
  entry(t, Handler::kFalse) = false_constant;
  entry(t, Handler::kNot) = logical_not;
  entry(t, Handler::kAnd) = logical_and;
  entry(t, Handler::kOr) = logical_or;
  entry(t, Handler::kPower) = power;
  entry(t, Handler::kNotEqual) = not_equal;
  entry(t, Handler::kEqual) = equal;
  entry(t, Handler::kExactlyEqual) = exactly_equal;
  entry(t, Handler::kGreater) = greater;
  entry(t, Handler::kGreaterEqual) = greater_equal;
  entry(t, Handler::kLess) = less;
  entry(t, Handler::kLessEqual) = less_equal;
  entry(t, Handler::kAddNumbers) = add_numbers;
  entry(t, Handler::kSubtractNumbers) = subtract_numbers;
  entry(t, Handler::kMultiply) = multiply;
  entry(t, Handler::kDivide) = divide;
  entry(t, Handler::kConcatenate) = concatenate;
  entry(t, Handler::kConcatenateTrimmed) = concatenate_trimmed;
  entry(t, Handler::kContains) = contains;
}

}  // namespace kordin::expr
