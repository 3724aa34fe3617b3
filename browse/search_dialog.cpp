// KDSEARCHDIALOG: the text to look for, in an edit control that makes it lower case, and the
// three-dimensional frames the dialog draws after each paint.
#include <cstring>

#include "browse/search.h"
#include "browse/search_buffer.h"
#include "dialogs/draw3d.h"
#include "kordin.h"

using namespace kordin::browse;

namespace kordin::browse {

UINT search_template(int language) {
  switch (language) {
    case 3: return 403;
    case 4: return 443;
    case 5: return 463;
    case 6: return 473;
    case 7: return 423;
    default: return 127;
  }
}

// The static is built on the first call and lives until the program ends, so the dialog procedure
// and search() work on the same text and flag.
SearchBuffer& search_buffer() {
  static SearchBuffer buffer;
  return buffer;
}

}  // namespace kordin::browse

KORDIN_API BOOL KDSEARCHDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM /*lparam*/) {
  // This goes first and takes WM_CTLCOLOR and WM_PAINT, so the switch below never sees them.
  if (BOOL answer; kordin::dialogs::three_d_dialog_message(dialog, message, wparam, answer)) return answer;
  SearchBuffer& buffer = search_buffer();
  switch (message) {
    case WM_INITDIALOG:
      // search() has already copied the window's last text into the buffer.
      SetDlgItemText(dialog, kSearchEdit, buffer.text);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        if (GetDlgItemText(dialog, kSearchEdit, buffer.text, kSearchBufferSize) <= 0) buffer.text[0] = '\0';
        buffer.text[kSearchBufferSize - 1] = '\0';
        // OK with an empty edit control leaves found false, and search() then greys Find Next and
        // stops.
        buffer.found = buffer.text[0] != '\0';
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        // Both buttons end the dialog with 1, so this flag alone tells Cancel from OK; the buffer
        // keeps its text.
        buffer.found = false;
        EndDialog(dialog, 1);
        return TRUE;
      }
      return FALSE;
    case kordin::dialogs::kDrawDecoration:
      DRAW3DFRAME(dialog, 1);
      for (int control : {kSearchEdit, IDOK, IDCANCEL}) DRAW3DBORDER(dialog, static_cast<int16_t>(control), 1, 2);
      return TRUE;
    default: return FALSE;
  }
}
