// The clipboard: one store of global memory blocks by format, open to one window at a time.
// On a screen its CF_TEXT is the system clipboard's text (UTF-8 there, ANSI here): what is set
// here goes there, and text another program copied replaces everything held here.
//
// The Windows calls (OpenClipboard, SetClipboardData ...) are declared in kordin_win.h; these
// are the shortcuts the window system's own controls use.
#pragma once

#include <string>
#include <string_view>

#include "kordin_win_windows.h"

namespace kordin::user {

// Empties the clipboard and puts `ansi` on it as CF_TEXT owned by `owner`; false when the
// clipboard is open elsewhere or memory runs out.
bool put_clipboard_text(HWND owner, std::string_view ansi);
// The clipboard's CF_TEXT; empty when there is none or the clipboard is open elsewhere.
std::string clipboard_text(HWND opener);

}  // namespace kordin::user
