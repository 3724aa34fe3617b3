// Exports that open, select, name and close tables.
#include <cstring>
#include <string>

#include "engine/aliases.h"
#include "engine/export_arguments.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/file_names.h"
#include "engine/library.h"
#include "engine/locks.h"
#include "engine/messages.h"
#include "engine/error_report.h"
#include "engine/record_io.h"
#include "engine/seams.h"
#include "engine/selection.h"
#include "engine/string_result.h"
#include "engine/tables.h"
#include "engine/task_settings.h"
#include "kordin.h"
#include "platform/kernel/charset.h"
#include "platform/kernel/dos_services.h"
#include "platform/kernel/files.h"

using namespace kordin::engine;

namespace {

// The open exports: open, reset the work area, remember the selection, go to the top and
// (unless exclusive) release the locks the top read took.
int16_t use_table(const char* name, int mode, bool again) {
  if (!file_name_given(name)) return 0;
  const int index = open_table(name, mode, again);
  if (index < 0) return 0;
  WorkArea* area = work_area_at(index);
  reset_work_area_defaults(*area);
  if (mode & kOpenReadOnly) area->read_only = 1;
  if ((mode & 7) == kOpenExclusive) area->exclusive = keep_every_program_out(*area) ? 1 : 0;
  // Nobody else changes a table held exclusively on a local disk: its records are read from
  // memory. (A network file system may cache another machine's view of the file.)
  if (area->exclusive && kordin::kernel::file_is_local(area->table_file)) {
    kordin::kernel::read_through_mapping(area->table_file);
  }
  if (engine().automatic_selection && !remember_selection(index + 1)) {
    release_locks(*area, kReleaseEverything);
    return 0;
  }
  go_top(*area);
  if ((mode & 7) != kOpenExclusive) release_locks(*area, kReleaseEverything);
  return static_cast<int16_t>(index + 1);
}

}  // namespace

KORDIN_API int16_t KDUSEDBF(const char* name) {
  ExportCall call;
  return use_table(name, kOpenShared, false);
}

KORDIN_API int16_t KDUSEDBFAGAIN(const char* name) {
  ExportCall call;
  return use_table(name, kOpenShared, true);
}

KORDIN_API int16_t KDUSEDBFRO(const char* name) {
  ExportCall call;
  return use_table(name, kOpenShared | kOpenReadOnly, false);
}

KORDIN_API int16_t KDUSEDBFEX(const char* name) {
  ExportCall call;
  return use_table(name, kOpenExclusive, false);
}

KORDIN_API int16_t KDSELECTDBF(int16_t number) {
  ExportCall call;
  // Callers count from 1 and the engine from 0: number 3 selects index 2, and a previous index of
  // 0 is returned as 1. A previous index of -1 becomes 0.
  const int previous = select_work_area(number - 1);
  if (engine().automatic_selection && !remember_selection(number)) return 0;
  return static_cast<int16_t>(previous + 1);
}

KORDIN_API int16_t KDAREADBF(const char* name) {
  ExportCall call;
  if (!file_name_given(name)) return 0;
  return static_cast<int16_t>(find_table(default_extension(name, ".DBF")) + 1);
}

KORDIN_API int16_t KDDBFCURRENT(void) {
  ExportCall call;
  return static_cast<int16_t>(engine().current_area + 1);
}

KORDIN_API int16_t KDSETALIAS(const char* alias, int16_t number) {
  ExportCall call;
  if (!arguments_given(alias)) return 0;
  return static_cast<int16_t>(set_alias(alias, number));
}

KORDIN_API int16_t KDCLOSE(void) {
  ExportCall call;
  EngineState& state = engine();
  // The flag covers the automatic selection alone and is cleared before the result is tested, so
  // the early returns below cannot leave it set.
  state.quiet_selection = 1;
  const int selected = automatic_selection(false);
  state.quiet_selection = 0;
  if (!selected || !current_work_area()) return 0;
  const CloseHooks& hooks = close_hooks();
  // A table that a browse is showing stays open. The hook is optional, so its pointer is tested
  // before the call.
  if (hooks.browse_shows_area && hooks.browse_shows_area(state.current_area)) return 0;
  return close_current_work_area() == 0 ? -1 : 0;
}

KORDIN_API int16_t KDCLOSEALL(void) {
  ExportCall call;
  EngineState& state = engine();
  const CloseHooks& hooks = close_hooks();
  // Tested before the loop, so that an active browse refuses the whole call instead of leaving
  // some tables closed and others open.
  if (hooks.task_has_browse && hooks.task_has_browse()) {
    show_error_box(kErrActiveBrowseTables, error_message_prefix(quiet_task_settings().language));
    return 0;
  }
  if (!state.work_areas.exists()) return -1;
  const HTASK task = GetCurrentTask();
  for (int i = state.chain_head; i >= 0;) {
    // Read before the close, which may take area i out of the chain.
    const int next = state.work_areas.next(i);
    // Tables of other tasks in the chain stay open. Closing acts on the current area, so each
    // match is made current first.
    if (state.work_areas.at<WorkArea>(i)->owner_task == task) {
      state.current_area = static_cast<int16_t>(i);
      close_current_work_area();
    }
    i = next;
  }
  return -1;
}

KORDIN_API KDSTR KDDBFNAME(void) {
  ExportCall call;
  const WorkArea* area = require_current_area(false);
  return area ? return_string(area->file_name) : return_blank();
}

KORDIN_API int16_t KDFILE(const char* name) {
  ExportCall call;
  if (!file_name_given(name)) return 0;
  std::string oem(name);
  AnsiToOem(oem.c_str(), oem.data());
  kordin::kernel::FoundFile found;
  return kordin::kernel::find_first(oem, kordin::kernel::kAttrNormal, &found) ? -1 : 0;
}

KORDIN_API int16_t KDRECSIZE(void) {
  ExportCall call;
  const WorkArea* area = require_current_area(false);
  return area ? area->record_length : 0;
}

KORDIN_API int32_t KDNUMRECS(void) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  if (!area) return 0;
  const int32_t count = record_count(*area);
  // A negative count means failure; the caller gets 0, the same as for an empty table.
  return count < 0 ? 0 : count;
}

KORDIN_API int16_t KDFIELDCOUNT(void) {
  ExportCall call;
  const WorkArea* area = require_current_area(false);
  return area ? area->field_count : 0;
}

KORDIN_API const void* VBFLDPTR(void) {
  ExportCall call;
  const WorkArea* area = current_work_area();
  // Points at the work area's own field table, not a copy, so it must not be used once the table
  // is closed.
  return area ? area->fields : nullptr;
}
