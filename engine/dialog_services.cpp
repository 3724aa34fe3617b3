// Gives the engine's dialogs the task's language, the error box and table descriptions.
#include <cstring>

#include "dialogs/engine_services.h"
#include "engine/engine_state.h"
#include "engine/field_descriptor.h"
#include "engine/dialog_services.h"
#include "engine/record_io.h"
#include "engine/task_settings.h"
#include "engine/work_area.h"
#include "kordin.h"

namespace kordin::engine {
namespace {

// Fills out from the current work area for a negative index, else from the open area at that
// 0-based index. Without such an area it returns false before touching out.
bool describe(int index, dialogs::TableSummary& out) {
  WorkArea* area = index < 0 ? current_work_area() : work_area_at(index);
  if (!area) return false;
  out.file_name = area->file_name;
  out.records = record_count(*area);
  out.record_length = area->record_length;
  out.fields.clear();
  for (int i = 0; i < area->field_count; ++i) {
    const FieldDescriptor& f = area->fields[i];
    dialogs::FieldSummary field;
    // The length is bounded by the name array, so a name without a terminator is not read past its
    // end.
    field.name.assign(f.name, strnlen(f.name, sizeof f.name));
    field.type = f.type;
    field.length = f.length;
    field.decimals = f.decimals;
    out.fields.push_back(field);
  }
  return true;
}

}  // namespace

void install_dialog_services() {
  dialogs::EngineServices s;
  // Read at the time of each call, so a dialog gets the language of the task current then.
  s.task_language = [] { return static_cast<int>(current_task_settings().language); };
  s.show_error = [](int number) { KDERRORMSG(static_cast<int16_t>(number)); };
  s.describe_table = describe;
  dialogs::set_engine_services(s);
}

}  // namespace kordin::engine
