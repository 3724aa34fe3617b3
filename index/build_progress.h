// Progress of the long index operations (build, test): the progress dialog when the task's
// meters are on, otherwise notifications to the progress window the task registered.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/index_dialog.h"

namespace kordin::index {

// Counts work done and reports the percentage whenever it changes.
class Progress {
 public:
  Progress(dialogs::ProgressReport reporter, void* sink) : report_(reporter), sink_(sink) {}
  void update(uint64_t done, uint64_t total);
  void report(int percent);

 private:
  dialogs::ProgressReport report_;
  void* sink_;
  int last_ = 0;
};

// Sends the registered gauge window, while it exists, WM_KEYDOWN with `wparam`: -percent as
// the work goes on, 100 when it is done.
void notify_gauge(int wparam);

enum class ProgressDialog { build, test };

// Runs the job: in the dialog of `kind` with meters on, else straight, reporting to the gauge
// window. Returns the job's result (job.not_run when the dialog never ran it).
int run_with_progress(ProgressDialog kind, const std::string& name, const dialogs::ProgressJob& job);

}  // namespace kordin::index
