// The progress dialog of long index operations.
#include "dialogs/index_dialog.h"

#include <cstdio>

#include "dialogs/draw3d.h"

namespace kordin::dialogs {
namespace {

constexpr UINT kEnglishTemplate = 300;
constexpr UINT kItalianTemplate = 468;
constexpr UINT kSpanishTemplate = 428;
constexpr int kLanguageItalian = 5;
constexpr int kLanguageSpanish = 7;

// The state of the one job in progress. A null job.run means that there is nothing to start,
// either because no job was given or because it has already begun.
struct Running {
  std::string name;
  ProgressJob job;
  int result = 0;
  int shown = -1;  // the percentage on display
} g_running;

void show_percent(HWND dialog, int percent) {
  // Jobs may report the same percentage many times; only a change updates the text and the gauge.
  if (percent == g_running.shown) return;
  g_running.shown = percent;
  char text[8];
  std::snprintf(text, sizeof text, "%d%%", percent);
  SetDlgItemText(dialog, kProgressPercent, text);
  draw_gauge(dialog, kProgressBar, percent);
}

void report_to_dialog(void* sink, int percent) {
  show_percent(static_cast<HWND>(reinterpret_cast<uintptr_t>(sink)), percent);
}

// HWND is an integer type here, so it travels through the job's void pointer by way of uintptr_t;
// report_to_dialog reverses the conversion.
void* as_sink(HWND dialog) { return reinterpret_cast<void*>(static_cast<uintptr_t>(dialog)); }

void centre(HWND dialog) {
  RECT r;
  GetWindowRect(dialog, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // Moves the dialog only if it is smaller than the screen both ways: 300 by 100 on a 640 by 480
  // screen goes to 170, 190.
  if (w < sw && h < sh) MoveWindow(dialog, (sw - w) / 2, (sh - h) / 2, w, h, FALSE);
}

}  // namespace

UINT index_dialog_template(int language) {
  switch (language) {
    case kLanguageItalian: return kItalianTemplate;
    case kLanguageSpanish: return kSpanishTemplate;
    default: return kEnglishTemplate;
  }
}

namespace progress_dialog {

void begin(const std::string& name, const ProgressJob& job) {
  // The result starts as not_run, so a dialog that never starts its job still returns a defined
  // value.
  g_running = Running{name, job, job.not_run, -1};
}

int result() { return g_running.result; }

BOOL handle(HWND dialog, UINT message, WPARAM wparam, int success_result, int success_end,
            int failure_end) {
  if (BOOL answer; three_d_dialog_message(dialog, message, wparam, answer)) return answer;
  switch (message) {
    case WM_INITDIALOG:
      centre(dialog);
      SetDlgItemText(dialog, kProgressName, g_running.name.c_str());
      // Writes the text directly and leaves shown at -1, so a first report of 0 still draws the
      // gauge.
      SetDlgItemText(dialog, kProgressPercent, "0%");
      return TRUE;
    case kDrawDecoration:
      DRAW3DFRAME(dialog, 1);
      DRAW3DBORDER(dialog, kProgressBar, 0, 1);
      DRAW3DBORDER(dialog, kProgressPercent, 0, 1);
      // Only the first paint starts the job.
      if (g_running.job.run != nullptr) PostMessage(dialog, WM_COMMAND, kProgressStart, 0);
      return TRUE;
    case WM_COMMAND:
      if (wparam != kProgressStart || g_running.job.run == nullptr) return FALSE;
      {
        // The job is copied and then cleared before it runs, so a repaint or a second start
        // command during the run cannot launch it again.
        const ProgressJob job = g_running.job;
        g_running.job.run = nullptr;
        // Runs synchronously inside the dialog procedure; the dialog cannot end before the job
        // returns.
        g_running.result = job.run(job.context, report_to_dialog, as_sink(dialog));
        // A failed job leaves the gauge at its last reported percentage.
        if (g_running.result == success_result) show_percent(dialog, 100);
        EndDialog(dialog, g_running.result == success_result ? success_end : failure_end);
      }
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace progress_dialog

int run_index_dialog(int language, const std::string& name, const ProgressJob& job) {
  progress_dialog::begin(name, job);
  DialogBox(0, MAKEINTRESOURCE(index_dialog_template(language)), GetFocus(), KDINDEXDIALOG);
  // DialogBox's own value is ignored, because the job's result is kept in g_running.
  return progress_dialog::result();
}

}  // namespace kordin::dialogs

BOOL KDINDEXDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  constexpr int kBuilt = 0;
  return kordin::dialogs::progress_dialog::handle(dialog, message, wparam, kBuilt, 0, -1);
}
