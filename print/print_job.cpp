#include "print/print_job.h"

#include <cstring>

#include "engine/error_numbers.h"
#include "engine/library.h"
#include "engine/task_settings.h"
#include "kordin.h"

namespace kordin::print {
namespace {

bool g_abort = false;
HWND g_dialog = 0;
HWND g_owner = 0;

struct LanguageTexts {
  int language;
  const char* dialog;
  const char* document;
};

constexpr LanguageTexts kTexts[] = {
    {0, "PRINTDLGBOX", "Kordin Print"},       {3, "FPRINTDLGBOX", "Impression Kordin"},
    {4, "GPRINTDLGBOX", "Kordin Drucken"},    {5, "IPRINTDLGBOX", "Stampa Kordin"},
    {6, "DPRINTDLGBOX", "Kordin Drukken"},    {7, "SPPRINTDLGBOX", "Imprimir Kordin"},
};

const LanguageTexts& texts(int language) {
  for (const LanguageTexts& t : kTexts)
    if (t.language == language) return t;
  // A language without a row of its own gets the first row's English texts.
  return kTexts[0];
}

}  // namespace

const char* cancel_dialog_template(int language) { return texts(language).dialog; }
const char* document_name(int language) { return texts(language).document; }
HWND cancel_dialog() { return g_dialog; }
bool print_aborted() { return g_abort; }

JobResult run_print_job(HDC printer, HWND owner, JobKind kind, const PagePrinter& pages) {
  const int language = engine::current_task_settings().language;
  if (owner) EnableWindow(owner, FALSE);
  g_abort = false;
  g_owner = owner;
  g_dialog = CreateDialog(0, cancel_dialog_template(language), owner, KDPRINTDLGPROC);
  bool failed = false;
  ABORTPROC abort_proc = KDABORTPROC;
  Escape(printer, SETABORTPROC, 0, reinterpret_cast<const void*>(abort_proc), nullptr);
  const char* name = document_name(language);
  if (Escape(printer, STARTDOC, static_cast<int>(std::strlen(name)), name, nullptr) < 1) {
    failed = true;
  } else {
    for (int page = 1;; ++page) {
      const bool more = pages(printer, page);
      const int answer = Escape(printer, NEWFRAME, 0, nullptr, nullptr);
      if (kind != JobKind::kPicture && answer < 0) {
        failed = true;
        break;
      }
      if (g_abort || !more) break;
    }
  }
  if (!failed) {
    Escape(printer, ENDDOC, 0, nullptr, nullptr);
    if (g_abort && kind == JobKind::kPicture) Escape(printer, ABORTDOC, 0, nullptr, nullptr);
  }
  const bool cancelled = g_abort;
  if (!cancelled) {  // after a cancel the dialog has already enabled the owner and gone
    if (owner) EnableWindow(owner, TRUE);
    if (g_dialog) DestroyWindow(g_dialog);
    g_dialog = 0;
  }
  if (failed) KDERRORMSG(engine::kErrPrintFailed);
  if (cancelled) KDERRORMSG(engine::kErrUserAbortedPrint);
  DeleteDC(printer);
  return failed ? JobResult::kFailed : cancelled ? JobResult::kCancelled : JobResult::kPrinted;
}

}  // namespace kordin::print

using namespace kordin::print;

BOOL KDPRINTDLGPROC(HWND dialog, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // Only the button ends the job: the system menu's Close is greyed.
      EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_GRAYED);
      return TRUE;
    // Any command counts as a cancel; the control's number is not looked at.
    case WM_COMMAND:
      g_abort = true;
      if (g_owner) EnableWindow(g_owner, TRUE);
      DestroyWindow(dialog);
      // Cleared so that the abort procedure stops passing messages to a destroyed window.
      g_dialog = 0;
      return TRUE;
    default: return FALSE;
  }
}

BOOL KDABORTPROC(HDC, int) {
  MSG msg;
  // Empties the queue without waiting, then lets printing go on. A cancel stops the loop at once,
  // and the FALSE answer tells Windows to end the job.
  while (!g_abort && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    if (!g_dialog || !IsDialogMessage(g_dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return g_abort ? FALSE : TRUE;
}
