// The functions of the record and of any value: DELETED, RECNO, IIF and EMPTY.
#include <string_view>

#include "base/dates.h"
#include "engine/engine_state.h"
#include "expr/evaluation.h"

namespace kordin::expr {
namespace {

constexpr char kDeletedFlag = '*';

// Both read the work area the expression was compiled in, whichever is current now.
void deleted(Evaluation& e, ValueSlot* a) {
  const engine::WorkArea* area = engine::work_area_at(e.work_area());
  set_logical(e, a[0], area != nullptr && area->record != nullptr && area->record[0] == kDeletedFlag);
}

void recno(Evaluation& e, ValueSlot* a) {
  const engine::WorkArea* area = engine::work_area_at(e.work_area());
  set_number(e, a[0], area != nullptr ? area->record_number : 0);
}

void conditional(Evaluation& e, ValueSlot* a) {
  const ValueSlot& chosen = truth_of(a[0]) ? a[1] : a[2];
  const int16_t type = chosen.type;
  if (set_text(e, a[0], chosen.data, chosen.length)) a[0].type = type;
}

void empty(Evaluation& e, ValueSlot* a) {
  bool is_empty = false;
  switch (a[0].type) {
    case kTypeCharacter:
      is_empty = text_of(a[0]).find_first_not_of(' ') == std::string_view::npos;
      break;
    case kTypeLogical: is_empty = !truth_of(a[0]); break;
    case kTypeDay: is_empty = number_of(a[0]) == base::kEmptyDate; break;
    default: is_empty = number_of(a[0]) == 0; break;
  }
  set_logical(e, a[0], is_empty);
}

}  // namespace

void add_value_handlers(HandlerTable& t) {
  entry(t, Handler::kDeleted) = deleted;
  entry(t, Handler::kRecno) = recno;
  entry(t, Handler::kConditional) = conditional;
  entry(t, Handler::kEmpty) = empty;
}

}  // namespace kordin::expr
