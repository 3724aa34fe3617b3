#include "engine/task_settings.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "platform/kernel/global_memory.h"
#include "platform/kernel/tasks.h"

namespace kordin::engine {

namespace {

// The settings table lives in one movable global block, locked for as long as it exists.
HGLOBAL g_settings_block = 0;
TaskSettings* g_settings = nullptr;
// A task has one record (it is taken only when none is found), so the record where the last
// search ended is the calling task's whenever it names that task: the common case.
int g_found_hint = 0;

}  // namespace

bool allocate_task_settings() {
  if (g_settings) return true;
  g_settings_block = GlobalAlloc(GHND, sizeof(TaskSettings) * kTaskCount);
  g_settings = static_cast<TaskSettings*>(GlobalLock(g_settings_block));
  if (!g_settings) {
    if (g_settings_block) GlobalFree(g_settings_block);
    g_settings_block = 0;
    return report_error(kErrOutOfMemory) != 0;
  }
  return true;
}

void free_task_settings() {
  if (!g_settings) return;
  GlobalUnlock(g_settings_block);
  GlobalFree(g_settings_block);
  g_settings_block = 0;
  g_settings = nullptr;
}

TaskSettings* task_settings_table() { return g_settings; }

int16_t normalize_language(int value) {
  if (value >= kFrench && value <= kSpanish) return static_cast<int16_t>(value);
  return kEnglish;
}

void set_default_settings(TaskSettings& settings, HTASK task) {
  std::memset(&settings, 0, sizeof settings);
  settings.task = task;
  settings.meters = 1;
  settings.ansi = 1;
  std::memcpy(settings.date_format, kDefaultDateFormat, sizeof kDefaultDateFormat);
  settings.language = engine().global_language;
  settings.control_pen_width = 2;
  std::memcpy(settings.error_caption, kDefaultErrorCaption, sizeof kDefaultErrorCaption);
}

namespace {

// The record where the last search ended, when it is `task`'s (the common case), else null.
TaskSettings* hinted_settings(HTASK task) {
  if (!g_settings || task == 0) return nullptr;
  TaskSettings& hinted = g_settings[g_found_hint];
  return hinted.task == task ? &hinted : nullptr;
}

// The calling task's record, or the first record (and *overflow) when all are taken.
TaskSettings* find_task_settings(bool* overflow) {
  *overflow = false;
  // A call after the table was released (KDDEALLOCATE in the design environment) builds it
  // again rather than reach freed memory.
  if (!g_settings && !allocate_task_settings()) return nullptr;
  const HTASK task = GetCurrentTask();
  if (TaskSettings* hinted = hinted_settings(task)) return hinted;
  for (int i = 0; i < kTaskCount; ++i) {
    if (g_settings[i].task == task) {
      g_found_hint = i;
      return &g_settings[i];
    }
  }
  for (int i = 0; i < kTaskCount; ++i) {
    if (g_settings[i].task == 0) {
      set_default_settings(g_settings[i], task);
      return &g_settings[i];
    }
  }
  *overflow = true;
  return &g_settings[0];
}

}  // namespace

TaskSettings& quiet_task_settings() {
  if (TaskSettings* hinted = hinted_settings(kernel::current_task())) [[likely]] return *hinted;
  static TaskSettings fallback{};
  bool overflow;
  TaskSettings* settings = find_task_settings(&overflow);
  if (!settings) {
    set_default_settings(fallback, GetCurrentTask());
    return fallback;
  }
  return *settings;
}

TaskSettings& current_task_settings() {
  bool overflow;
  TaskSettings* settings = find_task_settings(&overflow);
  if (overflow) report_error(kErrTaskOverflow);
  return settings ? *settings : quiet_task_settings();
}

}  // namespace kordin::engine
