// The progress dialog of index building (templates 300, 428 Spanish, 468 Italian): the index
// file's name (160), the percentage (101, "0%" at first) and the bar (161). Its first paint
// posts message 1124, which draws the decoration and posts WM_COMMAND 1, which runs the job
// with the bar following the percentage.
#pragma once

#include <string>

#include "kordin_types.h"
// The dialog procedure of the index-build progress dialog. It ends with 0 after a job that
// succeeded, -1 otherwise.
KORDIN_API BOOL KDINDEXDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

namespace kordin::dialogs {

constexpr int kProgressName = 160;
constexpr int kProgressPercent = 101;
constexpr int kProgressBar = 161;
constexpr WPARAM kProgressStart = 1;  // the command that runs the job

// A long job run inside a progress dialog: it reports its percentage through `report`, passing
// on `sink` (the dialog's window handle).
using ProgressReport = void (*)(void* sink, int percent);
struct ProgressJob {
  int (*run)(void* context, ProgressReport report, void* sink) = nullptr;
  void* context = nullptr;
  int not_run = -1;  // the result when the dialog ends without running the job
};

// The progress dialog's template for a language index (5 Italian, 7 Spanish, others 300).
UINT index_dialog_template(int language);

// Shows the progress dialog for `name` in `language` and runs the job in it. Returns the job's
// own result (not the dialog's: a dialog that cannot be shown must not pass for a job that
// ran), or job.not_run.
int run_index_dialog(int language, const std::string& name, const ProgressJob& job);

// What the index-build and index-test dialogs share: one job at a time.
namespace progress_dialog {
void begin(const std::string& name, const ProgressJob& job);
int result();
// The dialog procedure of both: the job's result `success_result` ends the dialog with
// `success_end`, any other result with `failure_end`.
BOOL handle(HWND dialog, UINT message, WPARAM wparam, int success_result, int success_end,
            int failure_end);
}  // namespace progress_dialog

}  // namespace kordin::dialogs
