// KDFILTER, KDFILTERRESET, KDLOCATE and KDLOCATEAGAIN. KDNUMRECSFILTER is a navigation export
// and counts through the filter layer's count_passing.
#include "engine/engine_state.h"
#include "engine/export_arguments.h"
#include "engine/library.h"
#include "engine/locks.h"
#include "engine/selection.h"
#include "expr/filter.h"
#include "expr/locate.h"
#include "kordin.h"

using namespace kordin;

namespace {

// As a 16-bit value -1 has all bits set, so a caller's bitwise NOT of it gives 0, which a plain 1
// would not.
constexpr int16_t kTrue = -1;

// In lock mode 2 a move leaves no lock behind.
void release_after_move(engine::WorkArea& area) {
  if (engine::engine().lock_mode == 2) engine::release_locks(area, engine::kReleaseEverything);
}

}  // namespace

KORDIN_API int16_t KDFILTER(const char* text) {
  engine::ExportCall call;
  if (!engine::arguments_given(text)) return 0;
  engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr) return 0;
  return expr::set_filter(*area, text) != 0 ? kTrue : 0;
}

KORDIN_API int16_t KDFILTERRESET(void) {
  engine::ExportCall call;
  if (engine::WorkArea* area = engine::require_current_area(false)) expr::reset_filter(*area);
  // The answer is 0 in both cases, so it does not tell whether a work area was current.
  return 0;
}

KORDIN_API int32_t KDLOCATE(const char* condition, int16_t backward) {
  engine::ExportCall call;
  if (!engine::arguments_given(condition)) return 0;
  engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr) return 0;
  const int32_t found = expr::locate(*area, condition, backward != 0);
  release_after_move(*area);
  return found;
}

KORDIN_API int32_t KDLOCATEAGAIN(int16_t backward) {
  engine::ExportCall call;
  engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr) return 0;
  // No condition comes with this call: locate_again receives only the work area and the direction.
  const int32_t found = expr::locate_again(*area, backward != 0);
  release_after_move(*area);
  return found;
}
