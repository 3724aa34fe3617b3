/*
 * Carries percentages from a running job to the meter dialog or to the task's gauge window. A test
 * run without meters gets a null reporter, which Progress::report silently ignores.
 */
#include "index/build_progress.h"

#include "dialogs/index_test_dialog.h"
#include "engine/task_settings.h"
#include "kordin_win_windows.h"

namespace kordin::index {

namespace {

constexpr int kDone = 100;

// Negated to keep progress apart from the final kDone: 40 percent arrives as -40, the end as 100.
void report_to_gauge(void*, int percent) { notify_gauge(-percent); }

}  // namespace

void Progress::update(uint64_t done, uint64_t total) {
  if (total == 0) return;
  // Multiplied before dividing, so 1 of 3 gives 33 rather than 0.
  report(static_cast<int>(done * 100 / total));
}

void Progress::report(int percent) {
  if (percent == last_ || report_ == nullptr) return;
  last_ = percent;
  report_(sink_, percent);
}

void notify_gauge(int wparam) {
  const HWND gauge = engine::quiet_task_settings().gauge_window;
  if (gauge != 0 && IsWindow(gauge)) {
    SendMessage(gauge, WM_KEYDOWN, static_cast<WPARAM>(static_cast<intptr_t>(wparam)), 0);
  }
}

int run_with_progress(ProgressDialog kind, const std::string& name,
                      const dialogs::ProgressJob& job) {
  const engine::TaskSettings& settings = engine::quiet_task_settings();
  if (settings.meters) {
    return kind == ProgressDialog::build
               ? dialogs::run_index_dialog(settings.language, name, job)
               : dialogs::run_index_test_dialog(settings.language, name, job);
  }
  const bool gauge = kind == ProgressDialog::build;
  const int result = job.run(job.context, gauge ? report_to_gauge : nullptr, nullptr);
  // Sent whatever the result, so a failed build also ends the gauge.
  if (gauge) notify_gauge(kDone);
  return result;
}

}  // namespace kordin::index
