// The retry dialog: centred, captioned by the task's error caption, the question in the
// task's language, and the three-dimensional decoration drawn on message 1124.
#include "dialogs/retry_dialog.h"

#include "dialogs/draw3d.h"
#include "platform/user/resources.h"
#include "platform/user/system.h"

namespace kordin::dialogs {
namespace {

constexpr int kQuestion = 298;

// Carries the arguments of show_retry_dialog to WM_INITDIALOG, since DialogBox passes no parameter
// of its own.
struct Pending {
  int language = 0;
  std::string caption;
  int message = 0;
} g_pending;

}  // namespace

UINT retry_template(int language) {
  switch (language) {
    case 3: return 407;
    case 4: return 447;
    case 5: return 467;
    case 6: return 477;
    case 7: return 427;
    default: return 297;
  }
}

std::string retry_caption(const std::string& error_caption) {
  // lstrcmpi ignores case, so "KORDIN ERROR" also becomes "Kordin"; any other caption passes
  // unchanged.
  return lstrcmpi(error_caption.c_str(), "Kordin Error") == 0 ? "Kordin" : error_caption;
}

int show_retry_dialog(int language, const std::string& error_caption, int message) {
  // Must be filled before DialogBox, which sends WM_INITDIALOG before it returns.
  g_pending = Pending{language, error_caption, message};
  const int answer = DialogBox(0, MAKEINTRESOURCE(retry_template(language)), GetFocus(), KDRETRYDLG);
  // A failed DialogBox gives -1, which becomes 0, so the caller does not keep retrying without a
  // question having been shown.
  return answer == 1 ? 1 : 0;
}

}  // namespace kordin::dialogs

using namespace kordin::dialogs;

BOOL KDRETRYDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (BOOL answer; three_d_dialog_message(dialog, message, wparam, answer)) return answer;
  switch (message) {
    case WM_INITDIALOG: {
      RECT r;
      GetWindowRect(dialog, &r);
      const int w = r.right - r.left, h = r.bottom - r.top;
      const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
      // A dialog as large as the screen in either direction stays where it is.
      if (w < sw && h < sh) MoveWindow(dialog, (sw - w) / 2, (sh - h) / 2, w, h, FALSE);
      SetWindowText(dialog, retry_caption(g_pending.caption).c_str());
      // Starts empty, so a string that is not found leaves the question blank; longer texts are
      // cut to 100 characters.
      char text[101] = "";
      // The string's number is the English message number plus the offset of the language.
      LoadString(0, static_cast<UINT>(g_pending.message + kordin::user::language_offset(g_pending.language)), text,
                 sizeof text);
      SetDlgItemText(dialog, kQuestion, text);
      // Nobody to ask: giving up is the safe answer to "retry?".
      kordin::user::set_unattended_answer(dialog, 2);
      return TRUE;
    }
    case kDrawDecoration:
      DRAW3DFRAME(dialog, 1);
      DRAW3DBORDER(dialog, 1, 1, 2);
      DRAW3DBORDER(dialog, 2, 1, 2);
      return TRUE;
    case WM_COMMAND:
      if (wparam == 1 || wparam == 2) {
        // Commands 1 and 2 are the only ones that end the dialog; 1 returns 1 to retry, and 2
        // returns 0.
        EndDialog(dialog, wparam == 1 ? 1 : 0);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}
