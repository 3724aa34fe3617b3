// KDJOIN, KDJOINNOAUTO and KDJOINRESET: the join of the current work area to a child table,
// checked and kept in its browse definition for the joined windows.
#include <string>

#include "browse/text_block.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/fields.h"
#include "engine/library.h"
#include "engine/selection.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "expr/expression_state.h"
#include "kordin.h"

using namespace kordin;

namespace {

// The key expression compiles to a character result; 200 or 1400 with the key otherwise.
bool character_expression(const char* key) {
  // The expression is compiled just to learn its type: the type is read from the shared expression
  // state, and the block is freed at once.
  uint8_t* block = nullptr;
  if (expr::compile_expression(key, &block) < 0) {
    engine::report_error(engine::kErrCannotEvaluate, key);
    return false;
  }
  const char type = expr::expression_state().result_type;
  expr::free_expression(block);
  if (type != 'C') {
    engine::report_error(engine::kErrMustBeCharacter, key);
    return false;
  }
  return true;
}

}  // namespace

KORDIN_API int16_t KDJOIN(int16_t child_area, int16_t child_index, const char* key,
                          int16_t key_is_expression, const char* title) {
  engine::ExportCall call;
  engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr) return 0;
  // Area and index count from 1 here and are kept from 0, so area 2 with index 1 is stored as 1
  // and 0. Whether the child area exists is tested later, when open_joined_window looks it up.
  if (child_area < 1 || child_index < 1) {
    engine::report_error(engine::kErrInvalidSelectArea);
    return 0;
  }
  const std::string key_text = key != nullptr ? key : "";
  // Either form of key is checked before the join is touched, so a refused key leaves an earlier
  // join as it was.
  if (key_is_expression) {
    if (!character_expression(key_text.c_str())) return 0;
  } else if (!engine::find_field(key_text).valid()) {
    return 0;
  }
  engine::JoinDefinition& join = area->join;
  if (!browse::store_text_block(&join.key, key_text.c_str())) return 0;
  if (!browse::store_text_block(&join.title, title != nullptr ? title : "")) {
    // Without its title the join is dropped, the key just stored included.
    browse::free_text_block(&join.key);
    browse::free_text_block(&join.title);
    return 0;
  }
  join.child_area = static_cast<int16_t>(child_area - 1);
  join.child_index = static_cast<int16_t>(child_index - 1);
  join.key_is_expression = key_is_expression ? 1 : 0;
  return join.key_is_expression;
}

KORDIN_API int16_t KDJOINNOAUTO(void) {
  engine::ExportCall call;
  engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr) return 0;
  // The flag lives in the join but KDJOIN leaves it alone, so it can be set before or after that
  // call; KDJOINRESET puts it back to its default.
  area->join.no_auto = 1;
  return -1;
}

KORDIN_API void KDJOINRESET(void) {
  engine::ExportCall call;
  engine::WorkArea* area = engine::current_work_area();
  if (area == nullptr) return;
  // The texts must be freed first, since the fresh definition overwrites the pointers to them.
  browse::free_text_block(&area->join.key);
  browse::free_text_block(&area->join.title);
  area->join = engine::JoinDefinition{};
}
