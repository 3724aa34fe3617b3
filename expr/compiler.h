// The expression compiler: one left-to-right pass with an operator-precedence parser that
// writes postfix items straight into the engine's scratch buffer, then a type check that picks
// the overload of every operator and function (type_check.h). The layout it writes is
// described in compiled_block.h.
#pragma once

#include <cstdint>

namespace kordin::expr {

// Bytes at the end of the scratch buffer kept for the operator stack: compiled output may use
// the rest. 64 stack entries of 16 bits.
inline constexpr int kOperatorStackBytes = 128;

// Compiles the zero-terminated `text` for the current work area. On success stores a newly
// allocated block in *out (free it with free_expression), sets the expression result type to
// the expression's static type and returns the block's length. On failure reports one error
// (with the text) and returns -1; *out is null and nothing stays allocated.
int compile_expression(const char* text, uint8_t** out);

}  // namespace kordin::expr
