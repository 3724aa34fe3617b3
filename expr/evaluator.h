// The evaluator: runs a compiled expression against the current records of the tables it
// names. Results are left at the front of the engine's scratch buffer, followed by a zero
// byte; the result type and length are in expression_state(). A result stays valid until the
// next compilation or evaluation.
#pragma once

#include <cstdint>

namespace kordin::expr {

// The result, or null after one error was reported.
const char* evaluate_expression(const uint8_t* block);

// As evaluate_expression, then a numeric field's text becomes its double (type N) and a day
// number its 8 characters CCYYMMDD (type D).
const char* evaluate_normalized(const uint8_t* block);

// Compiles `text` for the current work area, evaluates it normalized and frees the block.
const char* evaluate_text(const char* text);

// Replaces the result in the scratch buffer by `length` bytes of type `type` (the bytes may
// lie in the buffer) and terminates it. Null after reporting 1950 when it does not fit.
const char* replace_result(const char* bytes, int length, char type);

// Turns a day-number result into its 8 characters CCYYMMDD (type D); null after 990.
const char* day_result_as_text();

}  // namespace kordin::expr
