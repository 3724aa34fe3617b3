#include "engine/selection.h"

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/library.h"
#include "engine/navigation.h"
#include "engine/subclass_table.h"
#include "kordin.h"
#include "platform/kernel/tasks.h"
#include "kordin_win_kernel.h"
#include "kordin_win_windows.h"

namespace kordin::engine {

namespace {


// Where the last entry asked for was found. A task has at most one entry per window (an entry
// is taken only when none is found), so an entry found where the hint points is the one a
// search would find, and most calls of a task ask for the same entry again.
size_t g_found_hint = 0;

[[gnu::noinline]] WindowSelection* search_entry(HTASK task, HWND window) {
  auto& entries = engine().selections;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].task == task && entries[i].window == window) {
      g_found_hint = i;
      return &entries[i];
    }
  }
  return nullptr;
}

inline WindowSelection* find_entry(HTASK task, HWND window) {
  WindowSelection& hinted = engine().selections[g_found_hint];
  if (task != 0 && hinted.task == task && hinted.window == window) [[likely]] return &hinted;
  return search_entry(task, window);
}

WindowSelection* take_entry(HTASK task, int number, HWND window) {
  WindowSelection* entry = find_entry(0, 0);
  if (entry) *entry = WindowSelection{task, static_cast<int16_t>(number), window};
  return entry;
}

void use_entry(const WindowSelection& entry, bool reread) {
  select_work_area(entry.area_number - 1);
  if (!reread) return;
  WorkArea* area = current_work_area();
  // Automatic selection re-reads the record of the work area it makes current.
  if (area && area->record_number > 0) go_to_record(*area, area->record_number);
}

}  // namespace

HWND focus_top_level_window() {
  HWND window = GetFocus();
  if (!window) return 0;
  for (HWND parent = window ? GetParent(window) : 0; parent; parent = GetParent(window)) {
    window = parent;
  }
  return window;
}

int automatic_selection(bool reread) {
  EngineState& state = engine();
  if (!state.automatic_selection) return 1;
  const HTASK task = GetCurrentTask();
  const WindowSelection* entry = find_entry(task, focus_top_level_window());
  if (!(entry && entry->area_number != 0)) {
    if (state.quiet_selection) {
      state.quiet_selection = 0;
      return 0;
    }
    entry = find_entry(task, 0);
  }
  if (entry && entry->area_number != 0) {
    use_entry(*entry, reread);
    return 1;
  }
  if (!state.quiet_selection) report_error(kErrNoDatabase);
  state.quiet_selection = 0;
  return 0;
}

WorkArea* require_current_area(bool reread) {
  // Most calls come from the task whose entry was found last, for the same window, naming an
  // open work area: what the full selection would choose, without its steps.
  EngineState& state = engine();
  const WindowSelection& hinted = state.selections[g_found_hint];
  if (state.automatic_selection && !reread && hinted.area_number > 0 &&
      hinted.task == kernel::current_task() && hinted.task != 0 &&
      hinted.window == focus_top_level_window()) [[likely]] {
    if (WorkArea* area = work_area_at(hinted.area_number - 1)) [[likely]] {
      state.current_area = static_cast<int16_t>(hinted.area_number - 1);
      return area;
    }
  }
  if (!automatic_selection(reread)) return nullptr;
  WorkArea* area = current_work_area();
  if (!area) report_error(kErrNoDatabase);
  return area;
}

int remember_selection(int number) {
  const HTASK task = GetCurrentTask();
  const HWND window = focus_top_level_window();
  bool ok = true;
  if (WindowSelection* default_entry = find_entry(task, 0)) {
    default_entry->area_number = static_cast<int16_t>(number);
    if (window) {
      if (WindowSelection* entry = find_entry(task, window)) {
        entry->area_number = static_cast<int16_t>(number);
      } else {
        ok = take_entry(task, number, window) != nullptr;
      }
    }
  } else {
    ok = take_entry(task, number, 0) != nullptr;
    if (ok && window) ok = take_entry(task, number, window) != nullptr;
  }
  if (!ok) return report_error(kErrTaskOverflow);
  return 1;
}

int select_work_area(int index) {
  EngineState& state = engine();
  const int previous = state.current_area;
  if (index >= 0 && is_open_area(index)) state.current_area = static_cast<int16_t>(index);
  return previous;
}

void forget_selection_of_area(int number) {
  const HTASK task = GetCurrentTask();
  for (WindowSelection& entry : engine().selections) {
    if (entry.task == task && entry.area_number == number) entry = WindowSelection{};
  }
  if (find_entry(task, 0)) return;
  for (const WindowSelection& entry : engine().selections) {
    if (entry.task == task) {
      take_entry(task, entry.area_number, 0);
      return;
    }
  }
}


}  // namespace kordin::engine

using namespace kordin::engine;

KORDIN_API int16_t KDSETSELECT(int16_t flag) {
  ExportCall call;
  engine().automatic_selection = flag;
  return flag;
}

KORDIN_API void KDWINDOWDEREG(HWND window) {
  ExportCall call;
  if (window == 0) return;
  const HTASK task = GetCurrentTask();
  for (WindowSelection& entry : engine().selections) {
    if (entry.task == 0) continue;
    if ((entry.task == task && entry.window == window) ||
        (entry.window != 0 && !IsWindow(entry.window))) {
      entry = WindowSelection{};
    }
  }
  restore_subclassed_windows(window);
}
