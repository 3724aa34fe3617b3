// Dialog templates in dialog units, as the resource scripts describe them or as code builds
// them (message boxes), and dialog creation from them.
#pragma once

#include <string>
#include <vector>

#include "kordin_win_dialogs.h"

namespace kordin::user {

struct DialogItem {
  std::string class_name;  // "BUTTON", "EDIT", "STATIC", ... or a registered class
  std::string text;        // an SS_ICON static: the icon's name
  int id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  DWORD style = 0;         // WS_CHILD is added
  DWORD ex_style = 0;
};

struct DialogTemplate {
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  int x = 0, y = 0, cx = 0, cy = 0;  // the client area, relative to the owner's client area
  std::string caption;
  std::string class_name;            // empty: the standard dialog class
  int point_size = 0;                // with `face`; 0: the system font
  std::string face;
  std::vector<DialogItem> items;
};

HWND create_dialog(const DialogTemplate& tmpl, HINSTANCE instance, HWND owner, DLGPROC proc,
                   LPARAM param);
// Runs a modal dialog: the owner is disabled meanwhile. Returns EndDialog's result, -1 when
// the dialog could not be made.
int dialog_box(const DialogTemplate& tmpl, HINSTANCE instance, HWND owner, DLGPROC proc,
               LPARAM param);
// The template of a dialog resource (by name or MAKEINTRESOURCE number); false when none.
bool find_dialog_template(HINSTANCE instance, LPCSTR name, DialogTemplate& out);

}  // namespace kordin::user
