// KDEVAL, KDEVALDOUBLE, KDEVALLOGICAL and KDEVALSTRING: an expression evaluated against the
// current record of the current table.
#include <cstring>
#include <string>

#include "engine/export_arguments.h"
#include "engine/library.h"
#include "engine/selection.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"
#include "expr/function_table.h"
#include "kordin.h"

namespace kordin::expr {
namespace {

constexpr int16_t kTrue = -1;

// The normalized result, or null: after an error, or quietly when the current table is on no
// record.
const char* evaluate_for_export(const char* text) {
  const engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr || area->record_number <= 0) return nullptr;
  // The text may be a result the evaluation is about to overwrite.
  const std::string copy = text;
  return evaluate_text(copy.c_str());
}

// The result when it has type `type`, else null.
const char* evaluate_typed(const char* text, char type) {
  const char* result = evaluate_for_export(text);
  return result != nullptr && expression_state().result_type == type ? result : nullptr;
}

}  // namespace
}  // namespace kordin::expr

using namespace kordin;

KORDIN_API int16_t KDEVAL(const char* text) {
  engine::ExportCall call;
  if (!engine::arguments_given(text)) return 0;
  return expr::evaluate_for_export(text) != nullptr ? expr::kTrue : 0;
}

KORDIN_API int16_t KDEVALDOUBLE(const char* text, double* value) {
  engine::ExportCall call;
  if (!engine::arguments_given(text, value)) return 0;
  const char* result = expr::evaluate_typed(text, expr::kTypeNumber);
  if (result == nullptr) return 0;
  std::memcpy(value, result, sizeof *value);
  return expr::kTrue;
}

KORDIN_API int16_t KDEVALLOGICAL(const char* text, char* buffer) {
  engine::ExportCall call;
  if (!engine::arguments_given(text, buffer)) return 0;
  const char* result = expr::evaluate_typed(text, expr::kTypeLogical);
  if (result == nullptr) return 0;
  int16_t value;
  std::memcpy(&value, result, sizeof value);
  std::memcpy(buffer, value != 0 ? ".T." : ".F.", 3);
  return expr::kTrue;
}

KORDIN_API int16_t KDEVALSTRING(const char* text, char* buffer) {
  engine::ExportCall call;
  if (!engine::arguments_given(text, buffer)) return 0;
  const char* result = expr::evaluate_typed(text, expr::kTypeCharacter);
  const int length = expr::expression_state().result_length;
  if (result == nullptr || length == 0) return 0;
  std::memcpy(buffer, result, static_cast<size_t>(length));
  return expr::kTrue;
}
