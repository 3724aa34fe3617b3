// Exports that create, rebuild and test indexes.
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/export_arguments.h"
#include "engine/library.h"
#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/retry_prompt.h"
#include "engine/selection.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"
#include "kordin.h"
#include "index/build_reindex.h"
#include "index/descriptor.h"
#include "index/index_test.h"

using namespace kordin;
using namespace kordin::index;

namespace {

constexpr size_t kNameLimit = 79;
constexpr size_t kExpressionLimit = 255;

// A null pointer becomes an empty string. At most `limit` bytes are looked at, so longer text is
// cut without an error.
std::string bounded(const char* text, size_t limit) {
  return text ? std::string(text, strnlen(text, limit)) : std::string();
}

// Evaluates an expression once on the current record: its type, 0 after 200.
char evaluated_type(const std::string& text) {
  if (expr::evaluate_text(text.c_str()) == nullptr) {
    engine::report_error(engine::kErrCannotEvaluate, text);
    return 0;
  }
  // The type belongs to the latest evaluation, so it has to be read before another expression is
  // evaluated.
  return expr::expression_state().result_type;
}

// The checks of KDCREATENTX and KDCREATESUBNTX, then the creation, asked again while the
// table is busy and the user agrees.
int16_t create(const char* name, const char* key, const char* condition) {
  if (!engine::file_name_given(name) || !engine::arguments_given(key)) return 0;
  if (!engine::automatic_selection(false)) return 0;
  const std::string key_text = bounded(key, kExpressionLimit);
  const char key_type = evaluated_type(key_text);
  if (key_type == 0) return 0;
  if (key_type != 'C') return engine::report_error(engine::kErrMustBeCharacter, key_text);
  const std::string condition_text = bounded(condition, kExpressionLimit);
  if (condition != nullptr) {
    const char type = evaluated_type(condition_text);
    if (type == 0) return 0;
    if (type != 'L') return engine::report_error(engine::kErrMustBeLogical, condition_text);
  }
  int descriptor;
  do {
    descriptor = create_index(bounded(name, kNameLimit), key_text, condition_text);
  } while (descriptor == engine::kLockBusy && engine::retry_prompt(engine::kRetryCreateIndex));
  if (engine::WorkArea* area = engine::current_work_area()) {
    engine::release_locks(*area, engine::kReleaseEverything);
  }
  return descriptor >= 0 ? static_cast<int16_t>(descriptor + 1) : 0;
}

}  // namespace

KORDIN_API int16_t KDCREATENTX(const char* name, const char* key) {
  engine::ExportCall call;
  return create(name, key, nullptr);
}

KORDIN_API int16_t KDCREATESUBNTX(const char* name, const char* key, const char* condition) {
  engine::ExportCall call;
  if (!engine::arguments_given(condition)) return 0;
  return create(name, key, condition);
}

KORDIN_API int16_t KDREINDEX(void) {
  engine::ExportCall call;
  engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr || area->read_only) return 0;
  // The number is kept because the area is looked up again after the rebuild instead of relying on
  // the earlier pointer.
  const int area_index = engine::engine().current_area;
  int result;
  do {
    // The -1 asks for the area's whole chain. A busy lock part-way stops it, and a retry starts
    // over from the first index, rebuilding those already done.
    result = reindex(area_index, -1);
  } while (result == engine::kLockBusy && engine::retry_prompt(engine::kRetryReindex));
  area = engine::work_area_at(area_index);
  if (area == nullptr) return 0;
  // reindex puts the old record position back, so the move to the top must come after it; after a
  // failure the position stays as restored.
  if (result == 0) engine::top_of_view(*area);
  engine::release_locks(*area, engine::kReleaseEverything);
  // The exported result is the reverse of reindex's: -1 is success and 0 is failure.
  return result == 0 ? -1 : 0;
}

KORDIN_API int16_t KDTESTNTX(int16_t number) {
  engine::ExportCall call;
  if (number <= 0 || descriptor_at(number - 1) == nullptr) {
    engine::report_error(engine::kErrInvalidIndexArea, std::to_string(number));
    return 0;
  }
  return static_cast<int16_t>(test_index(number - 1));
}
