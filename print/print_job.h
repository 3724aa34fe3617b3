// The print job every printout shares: the default printer's context, a modeless cancel
// dialog in the task's language, an abort procedure that keeps messages flowing, the
// document name in the task's language, and the closing messages 1650 and 2120.
#pragma once

#include <functional>
#include <string>

#include "kordin_win_dialogs.h"
#include "kordin_win_menus.h"
#include "kordin_win_print.h"

namespace kordin::print {

enum class JobKind { kPicture, kMemo, kBrowse };
enum class JobResult { kPrinted, kFailed, kCancelled };

// The cancel dialog's template and the document name for a language index.
const char* cancel_dialog_template(int language);
const char* document_name(int language);

// Draws page `page` (from 1) on the printer; returns true when another page follows.
using PagePrinter = std::function<bool(HDC printer, int page)>;

// Runs a job on `printer` (a context of the default printer, deleted at the end) for `owner`,
// which is disabled meanwhile. The picture print ignores NEWFRAME's answer and throws the
// document away after a cancel; the memo and browse prints end at a failed page.
JobResult run_print_job(HDC printer, HWND owner, JobKind kind, const PagePrinter& pages);

// The cancel dialog of the running job (0 when none) and the abort flag (tests).
HWND cancel_dialog();
bool print_aborted();

}  // namespace kordin::print
