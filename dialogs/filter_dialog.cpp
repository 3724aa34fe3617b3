/*
 * Lets the user edit or remove a filter expression. run_filter_dialog copies the text into a
 * global buffer, KDFILTERDIALOG edits that buffer, and the result is copied back only when the
 * dialog ends with 1. One buffer serves every call, so the dialog cannot be nested.
 */
#include "dialogs/filter_dialog.h"

#include <cstring>

#include "dialogs/draw3d.h"

namespace kordin::dialogs {
namespace {

// The text the dialog starts with and leaves behind.
char g_filter_text[kFilterTextLength + 1];

}  // namespace

UINT filter_template(int language) {
  switch (language) {
    case 3: return 404;
    case 4: return 444;
    case 5: return 464;
    case 6: return 474;
    case 7: return 424;
    default: return 201;
  }
}

bool run_filter_dialog(HWND owner, int language, std::string& text) {
  // Text beyond 127 characters is cut off before the user sees it.
  std::strncpy(g_filter_text, text.c_str(), kFilterTextLength);
  g_filter_text[kFilterTextLength] = '\0';
  const int ended = DialogBox(0, MAKEINTRESOURCE(filter_template(language)), owner, KDFILTERDIALOG);
  // Setting and removing both end with 1; a dialog that could not be shown gives -1 and leaves the
  // caller's text unchanged.
  if (ended != 1) return false;
  text = g_filter_text;
  return true;
}

}  // namespace kordin::dialogs

using namespace kordin::dialogs;

KORDIN_API BOOL KDFILTERDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM /*lparam*/) {
  if (BOOL answer; three_d_dialog_message(dialog, message, wparam, answer)) return answer;
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemText(dialog, kFilterEdit, g_filter_text);
      return TRUE;
    case kDrawDecoration:
      DRAW3DFRAME(dialog, 1);
      for (int control : {kFilterEdit, kSetFilter, IDCANCEL}) DRAW3DBORDER(dialog, static_cast<int16_t>(control), 1, 2);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case kSetFilter:
        case IDOK:
          // An empty box returns 0, and clearing the buffer keeps the earlier text from surviving
          // as the filter.
          if (GetDlgItemText(dialog, kFilterEdit, g_filter_text, sizeof g_filter_text) <= 0) {
            g_filter_text[0] = '\0';
          }
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:  // Remove Filter
          g_filter_text[0] = '\0';
          // Ends with 1 as well, so that the emptied text is copied back.
          EndDialog(dialog, 1);
          return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}
