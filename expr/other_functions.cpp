// The remaining functions: DELETED, RECNO, IIF, EMPTY, STR, STRZERO, TIME and TIMEODAY.
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "base/dates.h"
#include "expr/evaluation.h"
#include "base/number_format.h"
#include "platform/kernel/dos_services.h"

namespace kordin::expr {
namespace {

constexpr char kDeletedFlag = '*';

// Both read the work area the expression was compiled in, whichever is current now.
void deleted(Evaluation& e, ValueSlot* a) {
  const engine::WorkArea* area = engine::work_area_at(e.work_area());
  // The flag is the first byte of the record buffer. With no work area or no buffer the answer is
  // false, not an error.
  set_logical(e, a[0], area != nullptr && area->record != nullptr && area->record[0] == kDeletedFlag);
}

void recno(Evaluation& e, ValueSlot* a) {
  const engine::WorkArea* area = engine::work_area_at(e.work_area());
  set_number(e, a[0], area != nullptr ? area->record_number : 0);
}

// Both alternatives arrive as finished values, so the condition only selects which one is kept.
// Its bytes are copied by length whatever their type, and the type letter is put on a[0] only when
// set_text succeeds.
void conditional(Evaluation& e, ValueSlot* a) {
  const ValueSlot& chosen = truth_of(a[0]) ? a[1] : a[2];
  const int16_t type = chosen.type;
  if (set_text(e, a[0], chosen.data, chosen.length)) a[0].type = type;
}

void empty(Evaluation& e, ValueSlot* a) {
  bool is_empty = false;
  switch (a[0].type) {
    case kTypeCharacter:
      // True for a zero-length string as well as for one of spaces only; a tab or zero byte makes
      // it non-empty.
      is_empty = text_of(a[0]).find_first_not_of(' ') == std::string_view::npos;
      break;
    case kTypeLogical: is_empty = !truth_of(a[0]); break;
    case kTypeDay: is_empty = number_of(a[0]) == base::kEmptyDate; break;
    default: is_empty = number_of(a[0]) == 0; break;
  }
  set_logical(e, a[0], is_empty);
}

std::string formatted(ValueSlot* a) {
  return base::format_number(number_of(a[0]), count_argument(a[1]), count_argument(a[2]));
}

void str(Evaluation& e, ValueSlot* a) { set_text(e, a[0], formatted(a)); }

void strzero(Evaluation& e, ValueSlot* a) {
  std::string text = formatted(a);
  for (char& c : text) {
    if (c != ' ') break;
    c = '0';
  }
  set_text(e, a[0], text);
}

void time_now(Evaluation& e, ValueSlot* a) {
  // The clock is read once so that hour, minute and second belong to the same moment.
  const kernel::LocalTime now = kernel::local_time();
  char text[8] = {0, 0, ':', 0, 0, ':', 0, 0};
  base::digits(now.hour, text, -2);
  base::digits(now.minute, text + 3, -2);
  base::digits(now.second, text + 6, -2);
  // The array has no terminating zero, so its size of 8 must be passed along.
  set_text(e, a[0], text, sizeof text);
}

// n minutes after midnight as "hh:mm am" or "hh:mm pm". Hours from 13 on are afternoon hours;
// 12 stays "am", as it always has.
void time_of_day(Evaluation& e, ValueSlot* a) {
  const int minutes = count_argument(a[0]);
  // 65 minutes give hour 1 and minute 5; 800 give hour 13, shown as 1 pm, and minute 20.
  int hours = minutes / 60;
  const char* suffix = " am";
  if (hours >= 13) {
    hours -= 12;
    suffix = " pm";
  }
  std::string text = base::format_number(hours, 2, 0) + ":" + base::format_number(minutes % 60, 2, 0) + suffix;
  // Starts at 1 so that a blank before a one-digit hour stays: " 1: 5 am" becomes " 1:05 am".
  // Index 4 is the last minute digit, so the blank in front of the suffix is not touched.
  for (size_t i = 1; i <= 4; ++i) {
    if (text[i] == ' ') text[i] = '0';
  }
  set_text(e, a[0], text);
}

}  // namespace

void add_other_handlers(HandlerTable& t) {
  entry(t, Handler::kDeleted) = deleted;
  entry(t, Handler::kRecno) = recno;
  entry(t, Handler::kConditional) = conditional;
  entry(t, Handler::kEmpty) = empty;
  entry(t, Handler::kStr) = str;
  entry(t, Handler::kStrzero) = strzero;
  entry(t, Handler::kTime) = time_now;
  entry(t, Handler::kTimeOfDay) = time_of_day;
}

}  // namespace kordin::expr
