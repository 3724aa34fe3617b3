/*
 * Runs an index check in the shared progress dialog, where -1 means consistent and 0 means not.
 */
#include "dialogs/index_test_dialog.h"

namespace kordin::dialogs {
namespace {
constexpr int kConsistent = -1;
}

int run_index_test_dialog(int language, const std::string& name, const ProgressJob& job) {
  ProgressJob check = job;
  // Overrides the caller's value, since the default of -1 would report an unrun check as
  // consistent.
  check.not_run = 0;
  progress_dialog::begin(name, check);
  DialogBox(0, MAKEINTRESOURCE(index_dialog_template(language)), GetFocus(), KDINDEXTESTDLG);
  return progress_dialog::result();
}

}  // namespace kordin::dialogs

BOOL KDINDEXTESTDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  using namespace kordin::dialogs;
  return progress_dialog::handle(dialog, message, wparam, kConsistent, kConsistent, 0);
}
