// Exports that set the task's and the engine's settings.
#include <cstring>

#include "engine/engine_state.h"
#include "engine/export_arguments.h"
#include "engine/library.h"
#include "engine/selection.h"
#include "engine/task_settings.h"
#include "kordin.h"
#include "platform/kernel/dos_services.h"
#include "kordin_win_kernel.h"
#include "kordin_win_windows.h"

using namespace kordin::engine;

namespace {

// KDSETHANDLES never requests fewer handles than this, whatever its caller passes.
constexpr UINT kMinimumHandles = 20;

// Date formats by number; null leaves the format unchanged.
const char* date_format_for(int number) {
  // Every pattern here is eight characters long, so the strcpy in KDSETDATE writes nine bytes with
  // the terminator.
  switch (number) {
    case 0: return "MM/DD/YY";
    case 1: return "YY.MM.DD";
    case 2:
    case 3: return "DD/MM/YY";
    case 4: return "DD.MM.YY";
    case 5:
    case 7: return "DD-MM-YY";
    default: return nullptr;
  }
}

}  // namespace

KORDIN_API int16_t KDSETNUMNTX(int16_t flag) {
  ExportCall call;
  // Kept in the engine state rather than in the calling task's settings.
  engine().numeric_seek = flag;
  return flag;
}

KORDIN_API int16_t KDSETHANDLES(int16_t count) {
  ExportCall call;
  // The comparison is signed, so a negative count falls back to the minimum instead of turning
  // into a huge UINT: -1 and 5 both give 20, 40 stays 40.
  const UINT wanted = count > static_cast<int16_t>(kMinimumHandles) ? static_cast<UINT>(count)
                                                                    : kMinimumHandles;
  return static_cast<int16_t>(SetHandleCount(wanted));
}

KORDIN_API int16_t KDSETERRORMETHOD(int16_t method) {
  ExportCall call;
  current_task_settings().error_method = method;
  return method;
}

KORDIN_API int16_t KDSETSTRING(int16_t mode) {
  ExportCall call;
  current_task_settings().string_mode = mode;
  return mode;
}

KORDIN_API int16_t KDSETANSI(int16_t flag) {
  ExportCall call;
  current_task_settings().ansi = flag;
  return flag;
}

KORDIN_API void KDSETMETERS(int16_t flag) {
  ExportCall call;
  // Any nonzero flag is stored as 1, whereas KDSETANSI keeps the caller's value.
  current_task_settings().meters = flag != 0 ? 1 : 0;
}

KORDIN_API void KDSETGAUGE(HWND window) {
  ExportCall call;
  // A handle that is not an existing window is stored as 0, so it also drops the gauge window set
  // before.
  current_task_settings().gauge_window = (window != 0 && IsWindow(window)) ? window : 0;
}

KORDIN_API void KDSETDATE(int16_t format) {
  ExportCall call;
  if (const char* pattern = date_format_for(format)) {
    std::strcpy(current_task_settings().date_format, pattern);
  }
}

KORDIN_API void KDSETERRORCAPTION(char* caption) {
  ExportCall call;
  if (!arguments_given(caption)) return;
  // The cut is made in the caller's string, as callers have always seen it.
  if (std::strlen(caption) > kErrorCaptionSize - 1) caption[kErrorCaptionSize - 1] = '\0';
  TaskSettings& settings = current_task_settings();
  size_t length = std::strlen(caption);
  while (length > 0 && caption[length - 1] == ' ') --length;
  std::memcpy(settings.error_caption, caption, length);
  settings.error_caption[length] = '\0';
}

KORDIN_API int16_t KDSETLANGUAGE(int16_t language) {
  ExportCall call;
  // Normalized once, so that the task, the global setting, the engine state and the return value
  // agree.
  const int16_t stored = normalize_language(language);
  current_task_settings().language = stored;
  write_global_language(stored);
  engine().global_language = stored;
  return stored;
}

KORDIN_API void KDCOLLATE(const uint16_t* weights) {
  ExportCall call;
  if (!arguments_given(weights)) return;
  TaskSettings& settings = current_task_settings();
  std::memcpy(settings.collation, weights, sizeof settings.collation);
  settings.collation_enabled = 1;
  settings.collation_loaded = 1;
}

KORDIN_API void KDSETCOLLATE(int16_t flag) {
  ExportCall call;
  TaskSettings& settings = current_task_settings();
  // The flag is ignored until KDCOLLATE has loaded a table, which also switches collation on.
  if (settings.collation_loaded) settings.collation_enabled = flag;
}

// Changes the setting of the current work area only, without re-reading its record. Returns -1 on
// success and 0 when no work area could be selected.
static int16_t set_exact(int16_t value) {
  WorkArea* area = require_current_area(false);
  if (!area) return 0;
  area->exact = value;
  return -1;
}

KORDIN_API int16_t KDEXACTON(void) {
  ExportCall call;
  return set_exact(1);
}

KORDIN_API int16_t KDEXACTOFF(void) {
  ExportCall call;
  return set_exact(0);
}
