// The date and time functions: CTOD, DTOS, DTOC, DATE, DAY, MONTH, YEAR, TIME and TIMEODAY.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/task_settings.h"
#include "base/dates.h"
#include "expr/decimal_text.h"
#include "expr/evaluation.h"
#include "base/number_format.h"
#include "platform/kernel/dos_services.h"

namespace kordin::expr {
namespace {

constexpr int kDateTextLength = 8;

// The argument as CCYYMMDD (8 blanks for the empty date). A day number that cannot be placed
// in a month has been reported; the slot is then marked failed.
bool date_text(ValueSlot& slot, char* out8) {
  if (slot.type == kTypeDay) {
    if (base::day_to_date(number_of(slot), out8) == 0) return true;
    engine::report_error(engine::kErrInvalidDateFormat);
    slot.length = -1;
    return false;
  }
  std::memset(out8, ' ', kDateTextLength);
  std::memcpy(out8, slot.data, static_cast<size_t>(std::min<int>(slot.length, kDateTextLength)));
  return true;
}

const char* task_date_format() { return engine::quiet_task_settings().date_format; }

void ctod(Evaluation& e, ValueSlot* a) {
  const std::string text = base::parse_date(text_of(a[0]), task_date_format());
  double day = 0;
  if (base::date_to_day(text.c_str(), day) != base::kDateValid) return e.fail(a[0], engine::kErrInvalidDate);
  set_number(e, a[0], day, kTypeDay);
}

void dtos(Evaluation& e, ValueSlot* a) {
  char text[kDateTextLength];
  if (date_text(a[0], text)) set_text(e, a[0], text, kDateTextLength);
}

void dtoc(Evaluation& e, ValueSlot* a) {
  char text[kDateTextLength];
  if (!date_text(a[0], text)) return;
  const std::string shown = base::format_date(text, task_date_format());
  set_text(e, a[0], std::string_view(shown).substr(0, kDateTextLength));
}

void today(Evaluation& e, ValueSlot* a) {
  const kernel::LocalTime now = kernel::local_time();
  char text[kDateTextLength];
  base::digits(now.year, text, -4);
  base::digits(now.month, text + 4, -2);
  base::digits(now.day, text + 6, -2);
  double day = base::kEmptyDate;
  base::date_to_day(text, day);
  set_number(e, a[0], day, kTypeDay);
}

// The digits at `offset` of CCYYMMDD as a number; 0 for the empty date.
void date_part(Evaluation& e, ValueSlot* a, size_t offset, size_t count) {
  char text[kDateTextLength];
  if (date_text(a[0], text)) {
    set_number(e, a[0], decimal_value(std::string_view(text + offset, count)));
  }
}
void day_of(Evaluation& e, ValueSlot* a) { date_part(e, a, 6, 2); }
void month_of(Evaluation& e, ValueSlot* a) { date_part(e, a, 4, 2); }
void year_of(Evaluation& e, ValueSlot* a) { date_part(e, a, 0, 4); }

void time_now(Evaluation& e, ValueSlot* a) {
  const kernel::LocalTime now = kernel::local_time();
  char text[8] = {0, 0, ':', 0, 0, ':', 0, 0};
  base::digits(now.hour, text, -2);
  base::digits(now.minute, text + 3, -2);
  base::digits(now.second, text + 6, -2);
  set_text(e, a[0], text, sizeof text);
}

// n minutes after midnight as "hh:mm am" or "hh:mm pm". Hours from 13 on are afternoon hours;
// 12 stays "am", as it always has.
void time_of_day(Evaluation& e, ValueSlot* a) {
  const int minutes = count_argument(a[0]);
  int hours = minutes / 60;
  const char* suffix = " am";
  if (hours >= 13) {
    hours -= 12;
    suffix = " pm";
  }
  std::string text =
      base::format_number(hours, 2, 0) + ":" + base::format_number(minutes % 60, 2, 0) + suffix;
  for (size_t i = 1; i <= 4; ++i) {
    if (text[i] == ' ') text[i] = '0';
  }
  set_text(e, a[0], text);
}

}  // namespace

void add_date_handlers(HandlerTable& t) {
  entry(t, Handler::kCtod) = ctod;
  entry(t, Handler::kDtos) = dtos;
  entry(t, Handler::kDtoc) = dtoc;
  entry(t, Handler::kDate) = today;
  entry(t, Handler::kDay) = day_of;
  entry(t, Handler::kMonth) = month_of;
  entry(t, Handler::kYear) = year_of;
  entry(t, Handler::kTime) = time_now;
  entry(t, Handler::kTimeOfDay) = time_of_day;
}

}  // namespace kordin::expr
