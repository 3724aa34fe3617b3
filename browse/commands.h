// What ends a popup browse and the commands of its menu: picking the current row, the result
// commands, the close-sequence rule, the window filter, the system menu's Close and the close
// protocol.
#pragma once

#include <string>

#include "browse/window_record.h"
#include "kordin_win_dialogs.h"
#include "kordin_win_menus.h"

namespace kordin::browse {

// Menu commands of a browse window.
enum BrowseCommand : int {
  kCommandUpdate = 201,
  kCommandAdd = 202,
  kCommandDelete = 203,
  kCommandFindNext = 211,
  kCommandSearch = 212,
  kCommandSearchText = 213,  // a control browse: the text its host set, no dialog
  kCommandLowercase = 221,
  kCommandFileStats = 222,
  kCommandPrint = 223,
  kCommandFilter = 231,
  kCommandJoin = 232,
  kCommandFilterText = 233,  // a control browse: the filter its host set, no dialog
  kCommandFill = 1912,
  kUserCommandBase = 1924,  // user menu item n sends n + 1924
};

// wParam of the WM_NULL that ends a browse loop: closed by the close protocol, or destroyed.
constexpr WPARAM kLoopClosed = 1913;
constexpr WPARAM kLoopDestroyed = 1914;

// Enter or a double click: the current row's record number becomes the result.
void pick_current_row(WindowRecord& record);
// WM_COMMAND of a browse window.
void browse_command(WindowRecord& record, int command);
// The close-sequence rule: true when no later slot belongs to the calling task; otherwise the
// message naming the newest such browse is shown.
bool close_allowed(const WindowRecord& record);
// WM_SYSCOMMAND SC_CLOSE.
void system_close(WindowRecord& record);
// WM_CLOSE: posts the end of the loop (a popup browse) or leaves the window to DefWindowProc
// (returns false then).
bool close_protocol(WindowRecord& record);

// The Filter dialog's part: shows `text` and returns what the user leaves in it, or false when
// the dialog could not be shown. Tests may put a scripted answer in its place (null restores
// the Filter dialog).
using FilterDialog = bool (*)(HWND owner, std::string& text);
void set_filter_dialog(FilterDialog dialog);

// Command 223 prints the table through the print layer above, which installs itself here;
// without it the command prints nothing.
using TablePrinter = void (*)(HINSTANCE instance, HWND window);
void set_table_printer(TablePrinter printer);

// The filter text command 233 applies without a dialog.
void set_host_filter_text(const std::string& text);

// The close-sequence text of a language with the newer browse's title.
std::string close_sequence_text(int language, const char* title);

}  // namespace kordin::browse
