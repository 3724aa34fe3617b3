// KDPACK: the pack with the progress dialog (meters on) or reporting to the task's gauge window.
#include <string>

#include "dialogs/pack_dialog.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/library.h"
#include "engine/locks.h"
#include "engine/pack.h"
#include "engine/record_io.h"
#include "engine/retry_prompt.h"
#include "engine/selection.h"
#include "engine/task_settings.h"
#include "kordin.h"

using namespace kordin::engine;

namespace {

// The result a dialog that never ran the pack gives: the pack then runs without it.
constexpr int kNotRun = 1;

// Progress to the window the task registered: WM_KEYDOWN with wParam -percent.
class GaugeWindowProgress final : public ProgressSink {
 public:
  explicit GaugeWindowProgress(HWND window) : window_(window) {}
  void begin(const char*) override {}
  void percent(int value) override {
    // The task may have destroyed its window since registering it; progress is then dropped and
    // the pack goes on.
    if (window_ && IsWindow(window_)) {
      // The value is widened before it is cast so that the sign fills the whole of wParam: 40
      // percent arrives as -40 when read as a signed number.
      SendMessage(window_, WM_KEYDOWN, static_cast<WPARAM>(-static_cast<intptr_t>(value)), 0);
    }
  }

 private:
  HWND window_;
};

class DialogProgress final : public ProgressSink {
 public:
  DialogProgress(kordin::dialogs::ProgressReport report, void* sink)
      : report_(report), sink_(sink) {}
  void begin(const char* file_name) override {
    // A new phase names its file first, then starts again from 0 percent.
    kordin::dialogs::begin_progress_phase(sink_, file_name);
    report_(sink_, 0);
  }
  void percent(int value) override { report_(sink_, value); }

 private:
  kordin::dialogs::ProgressReport report_;
  void* sink_;
};

// Runs as the dialog's job: context is the address of run_pack's own index, valid only until
// run_pack returns.
int pack_in_dialog(void* context, kordin::dialogs::ProgressReport report, void* sink) {
  DialogProgress progress(report, sink);
  return pack_table(*static_cast<int*>(context), progress);
}

int run_pack(int index, HWND owner) {
  TaskSettings& settings = current_task_settings();
  if (settings.meters) {
    kordin::dialogs::ProgressJob job;
    job.run = pack_in_dialog;
    job.context = &index;
    job.not_run = kNotRun;
    const std::string name = work_area_at(index)->file_name;
    const int result = kordin::dialogs::run_pack_dialog(owner, settings.language, name, job);
    // kNotRun falls through to the pack below; any other result is the pack's own and must not
    // start a second one.
    if (result != kNotRun) return result;
  }
  GaugeWindowProgress progress(settings.gauge_window);
  return pack_table(index, progress);
}

}  // namespace

KORDIN_API int16_t KDPACK(HWND owner) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  if (!area || area->read_only) return 0;
  const int index = engine().current_area;
  for (;;) {
    const int result = run_pack(index, owner);
    if (result == 0) break;
    if (result == kLockBusy && retry_prompt(kRetryPack)) continue;
    // kErrPack comes on top of whatever the pack reported itself; a busy table whose retry was
    // declined skips it and just returns 0.
    if (result != kLockBusy) report_error(kErrPack);
    return 0;
  }
  // The record the work area stood on may have moved or gone, so the position starts over at the
  // top; the area is looked up anew by its index.
  go_top(*work_area_at(index));
  return -1;
}
