// The export of kordin_expression_facts.h: the word the last compilation failed on.
#include <algorithm>
#include <cstring>

#include "engine/library.h"
#include "expr/expression_state.h"
#include "kordin_expression_facts.h"

KORDIN_API int16_t kordin_expression_fault(char* word, int16_t size) {
  kordin::engine::ExportCall call;
  const kordin::expr::ExpressionFault& fault = kordin::expr::last_expression_fault();
  if (word != nullptr && size > 0) {
    const size_t length = std::min(fault.word.size(), static_cast<size_t>(size - 1));
    std::memcpy(word, fault.word.data(), length);
    word[length] = '\0';
  }
  return static_cast<int16_t>(fault.number);
}
