// MessageBox: a dialog laid out for its text, icon and button set. With no owner and
// MB_TASKMODAL every window of the calling task is disabled while it is up. Unattended, it
// takes its default button (its text goes to stderr).
#include <algorithm>
#include <vector>

#include "kordin_win_dialogs.h"
#include "kordin_win_gdi.h"
#include "kordin_win_kernel.h"
#include "platform/display/display.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_template.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

// A button's command id with its label; the id is both what WM_COMMAND carries and what MessageBox
// returns for that button.
struct ButtonSpec {
  int id;
  const char* text;
};

// The order is the left-to-right order on screen, and the MB_DEFBUTTON index counts along it. An
// unlisted type gets a lone OK, so the list is never empty and MessageBox can use size() - 1 as
// the highest index.
std::vector<ButtonSpec> buttons_for(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

// The '#' form names a predefined icon by its number. Null means no icon: MessageBox then reserves
// no width for one and adds no icon item.
const char* icon_for(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return "#32513";
    case MB_ICONQUESTION: return "#32514";
    case MB_ICONEXCLAMATION: return "#32515";
    case MB_ICONASTERISK: return "#32516";
    default: return nullptr;
  }
}

// What box_proc needs to treat Escape correctly. It lives on MessageBox's stack and the dialog
// keeps only a pointer to it, so it must outlast the dialog_box call.
struct BoxInfo {
  bool has_cancel;
  int only_button;  // the id of a box with one button, else 0
};

// Runs the box once box_proc_init has handed over. It claims WM_COMMAND even when nothing ends,
// and leaves other messages to the dialog manager by returning FALSE.
BOOL box_proc(HWND h, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  const int id = static_cast<int>(wparam);
  // Escape (IDCANCEL) ends a one-button box with that button; without Cancel it does nothing.
  const BoxInfo* info = reinterpret_cast<const BoxInfo*>(GetWindowLong(h, DWL_USER));
  // In an OK box Escape therefore returns IDOK, while in a Yes/No box, where only_button is 0, the
  // command is swallowed and the box stays up.
  if (id == IDCANCEL && info && !info->has_cancel) {
    if (info->only_button) EndDialog(h, info->only_button);
    return TRUE;
  }
  if (GetDlgItem(h, id)) EndDialog(h, id);
  return TRUE;
}

// The procedure for the start of the dialog: it stores the BoxInfo pointer, then replaces itself
// with box_proc. Messages that arrive before WM_INITDIALOG are passed on, and box_proc copes with
// the pointer still being null.
BOOL box_proc_init(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLong(h, DWL_USER, lparam);
    SetWindowLong(h, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(box_proc));
    const LRESULT def = SendMessage(h, DM_GETDEFID, 0, 0);
    if (HWND b = GetDlgItem(h, LOWORD(def))) SetFocus(b);
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
    // focus to the first tab stop instead of the default button.
    return FALSE;
  }
  return box_proc(h, message, wparam, lparam);
}

}  // namespace
}  // namespace kordin::user

using namespace kordin::user;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const std::string body = text ? text : "";
  const std::string title = caption ? caption : "Error";
  const auto buttons = buttons_for(type);
  // The default-button bits shifted down give an index: MB_DEFBUTTON2 is 0x100, so 1. The clamp
  // keeps it within the row, so MB_DEFBUTTON3 on an OK box gives 0 rather than no default.
  const int def_index = std::min<int>((type & MB_DEFMASK) >> 8, static_cast<int>(buttons.size()) - 1);
  const char* icon = icon_for(type);

  // Lay the box out in pixels with the system font, then express it in dialog units.
  const LONG base = GetDialogBaseUnits();
  const int cx = LOWORD(base), cy = HIWORD(base);
  HDC dc = GetDC(0);
  RECT t{0, 0, GetSystemMetrics(SM_CXSCREEN) * 5 / 8, 0};
  DrawText(dc, body.c_str(), -1, &t, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  ReleaseDC(0, dc);
  const int icon_w = icon ? GetSystemMetrics(SM_CXICON) + 2 * cx : 0;
  const int text_w = std::max<int>(t.right, cx * 8), text_h = std::max<int>(t.bottom, cy);
  const int button_w = cx * 9, button_h = cy * 14 / 8 + 2, gap = cx * 2;
  const int buttons_w = static_cast<int>(buttons.size()) * button_w +
                        (static_cast<int>(buttons.size()) - 1) * gap;
  const int client_w = std::max(icon_w + text_w + 3 * cx, buttons_w + 4 * cx);
  const int body_h = std::max(text_h, icon ? GetSystemMetrics(SM_CYICON) : 0);
  const int client_h = cy + body_h + cy + button_h + cy * 3 / 4;
  // Both conversions round up so that nothing is cut off: with cx 8, 100 pixels become 50 units
  // and 101 become 51.
  auto du_x = [&](int px) { return (px * 4 + cx - 1) / cx; };
  auto du_y = [&](int py) { return (py * 8 + cy - 1) / cy; };

  DialogTemplate d;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
  d.caption = title;
  d.cx = du_x(client_w);
  d.cy = du_y(client_h);
  d.x = du_x((GetSystemMetrics(SM_CXSCREEN) - client_w) / 2);
  d.y = du_y((GetSystemMetrics(SM_CYSCREEN) - client_h) / 2);
  if (icon) d.items.push_back(DialogItem{"STATIC", icon, -1, du_x(cx * 2), du_y(cy), 0, 0, SS_ICON | WS_VISIBLE, 0});
  // Text shorter than the icon is centred beside it: with cy 16, a 32-pixel icon and one 16-pixel
  // line, the text starts at 16 + 8 = 24.
  const int text_top = cy + (body_h - text_h) / 2;
  d.items.push_back(DialogItem{"STATIC", body, 0xFFFF, du_x(icon_w + cx * (icon ? 1 : 2)),
                               du_y(text_top), du_x(text_w) + 1, du_y(text_h),
                               SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0});
  int x = (client_w - buttons_w) / 2;
  BoxInfo info{false, buttons.size() == 1 ? buttons[0].id : 0};
  for (size_t i = 0; i < buttons.size(); ++i) {
    const bool def = static_cast<int>(i) == def_index;
    if (buttons[i].id == IDCANCEL) info.has_cancel = true;
    d.items.push_back(DialogItem{"BUTTON", buttons[i].text, buttons[i].id, du_x(x),
                                 du_y(cy + body_h + cy), du_x(button_w), du_y(button_h),
                                 static_cast<DWORD>((def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                                                    WS_TABSTOP | WS_VISIBLE | (i == 0 ? WS_GROUP : 0)),
                                 0});
    x += button_w + gap;
  }

  // Task-modal without an owner: every enabled window of the task is disabled meanwhile.
  std::vector<HWND> disabled;
  if (!owner && (type & (MB_TASKMODAL | MB_SYSTEMMODAL))) {
    const HTASK task = GetCurrentTask();
    // The walk uses a copy of the list, so changes to the live one while windows are being
    // disabled cannot upset it. Only windows that were enabled are remembered, so those already
    // disabled stay so afterwards.
    for (HWND top : std::vector<HWND>(top_levels()))
      if (GetWindowTask(top) == task && IsWindowEnabled(top)) {
        EnableWindow(top, FALSE);
        disabled.push_back(top);
      }
  }
  const int result = dialog_box(d, 0, owner, box_proc_init, reinterpret_cast<LPARAM>(&info));
  // A window can be destroyed while the box is up, so each handle is checked before it is enabled
  // again.
  for (HWND h : disabled)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  // A negative result from dialog_box is reported as 0, the value MessageBox callers test for
  // failure.
  return result < 0 ? 0 : result;
}
