/*
 * Runs a pack job in the shared progress dialog, with its own templates and owner window. A job
 * with several phases can change the displayed name through its sink.
 */
#include "dialogs/pack_dialog.h"

#include <cstdint>

namespace kordin::dialogs {

UINT pack_dialog_template(int language) {
  switch (language) {
    case 3: return 405;
    case 4: return 445;
    case 5: return 465;
    case 6: return 475;
    case 7: return 425;
    default: return 158;
  }
}

int run_pack_dialog(HWND owner, int language, const std::string& name, const ProgressJob& job) {
  progress_dialog::begin(name, job);
  // The dialog's return value is dropped; result() gives the job's own value, or not_run if it
  // never started.
  DialogBox(0, MAKEINTRESOURCE(pack_dialog_template(language)), owner, KDPACKDIALOG);
  return progress_dialog::result();
}

void begin_progress_phase(void* sink, const char* name) {
  // The progress dialogs hand their own window to the job as its sink.
  const auto dialog = static_cast<HWND>(reinterpret_cast<uintptr_t>(sink));
  SetDlgItemText(dialog, kProgressName, name);
}

}  // namespace kordin::dialogs

BOOL KDPACKDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  constexpr int kPacked = 0;
  return kordin::dialogs::progress_dialog::handle(dialog, message, wparam, kPacked, 0, -1);
}
