// The type check: a second pass over freshly compiled postfix items that gives every operand
// its type letter, picks for every operator and function the first overload of its group that
// fits the argument types, and turns numeric and date fields read as text into their number
// and day-number readings where an overload wants those.
#pragma once

#include <cstdint>

namespace kordin::expr {

// The type stack holds at most this many entries.
inline constexpr int kTypeStackEntries = 18;

// Checks the items from `items` to the end word, rewriting row and operand codes in place.
// On success stores the type letter of the expression in `result`; otherwise reports one
// error (with `text`) and returns false.
bool type_check(uint8_t* items, const char* text, char& result);

}  // namespace kordin::expr
