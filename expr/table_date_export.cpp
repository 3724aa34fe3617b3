// KDDBFDATE: the date of the current table's last update, in the task's date format.
#include <cstdio>

#include "engine/library.h"
#include "engine/selection.h"
#include "engine/string_result.h"
#include "engine/task_settings.h"
#include "base/dates.h"
#include "kordin.h"

using namespace kordin;

KORDIN_API KDSTR KDDBFDATE(void) {
  engine::ExportCall call;
  char date[9] = "19800101";
  if (const engine::WorkArea* area = engine::require_current_area(false)) {
    // The year byte counts from 1900 and is unsigned: 130 is the year 2030.
    std::snprintf(date, sizeof date, "%04d%02d%02d", 1900 + area->header_copy[1] % 256,
                  area->header_copy[2] % 100, area->header_copy[3] % 100);
  }
  return engine::return_string(
      base::format_date(date, engine::quiet_task_settings().date_format));
}
