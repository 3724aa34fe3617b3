// Exports of the library frame: registering and releasing tasks, the version.
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/library.h"
#include "engine/string_result.h"
#include "engine/task_settings.h"
#include "kordin.h"
#include "platform/kernel/tasks.h"

using namespace kordin::engine;

namespace {

// The version comes from the build (the project's version); callers see it followed by a blank.
constexpr char kVersionText[] = KORDIN_VERSION " ";

// Entry 0 is skipped because it belongs to the loading task; any nonzero entry after it is a task
// still registered.
bool other_tasks_registered() {
  const EngineState& state = engine();
  for (size_t i = 1; i < state.tasks.size(); ++i) {
    if (state.tasks[i] != 0) return true;
  }
  return false;
}

// Runs through the whole table without stopping at a match, so every entry of the task goes back
// to defaults: ansi 1, the rest 0. Without a settings table there is nothing to do.
void reset_released_task(HTASK task) {
  TaskSettings* table = task_settings_table();
  if (!table) return;
  for (int i = 0; i < kTaskCount; ++i) {
    TaskSettings& settings = table[i];
    if (settings.task != task) continue;
    settings.task = 0;
    settings.error_method = 0;
    settings.string_mode = 0;
    settings.ansi = 1;
    settings.collation_enabled = 0;
    settings.collation_loaded = 0;
    settings.gauge_window = 0;
  }
}

}  // namespace

// Calling it again is harmless: a task already in the table, entry 0 included, is left where it
// is. Otherwise it takes the first zero entry from 1 up.
KORDIN_API void KDINIT(void) {
  ExportCall call;
  EngineState& state = engine();
  const HTASK task = GetCurrentTask();
  for (HTASK registered : state.tasks) {
    if (registered == task) return;
  }
  for (size_t i = 1; i < state.tasks.size(); ++i) {
    if (state.tasks[i] == 0) {
      state.tasks[i] = task;
      return;
    }
  }
}

KORDIN_API int16_t KDKILL(void) {
  ExportCall call;
  return delete_drawing_objects() ? 1 : 0;
}

// The loading task can close only once entries 1 and up are all zero; until then it gets the
// error's value and nothing is freed. Its tables and settings go only in the design environment.
KORDIN_API int16_t KDDEALLOCATE(void) {
  ExportCall call;
  EngineState& state = engine();
  const HTASK task = GetCurrentTask();
  if (task == state.tasks[0]) {
    if (other_tasks_registered()) return static_cast<int16_t>(report_error(kErrTaskClosure));
    if (state.design_environment) {
      release_engine_tables();
      free_task_settings();
    }
    delete_drawing_objects();
    return -1;
  }
  for (size_t i = 1; i < state.tasks.size(); ++i) {
    if (state.tasks[i] == task) state.tasks[i] = 0;
  }
  reset_released_task(task);
  return -1;
}

KORDIN_API KDSTR KDGETVERSION(void) {
  ExportCall call;
  return return_string(kVersionText);
}
