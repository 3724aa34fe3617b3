// The dialog keyboard (Tab, arrows, Enter, Escape, mnemonics), the default push button and
// the dialog item calls.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kordin_win_dialogs.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/system.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

// Handles the keyboard inside a dialog and the calls that reach a control by its id.
// IsDialogMessage asks the target control through WM_GETDLGCODE which keys it wants for itself,
// uses the others for moving the focus or pressing buttons, and dispatches what is left. Searches
// for the next control walk a list of the dialog's children in their sibling order, which is
// therefore the tab order. Enter, Escape, button mnemonics and arrows onto radio buttons all end
// in dialog_press, which sends the dialog a WM_COMMAND. dialog_note_focus keeps the default
// button's look in step with the focus.
std::vector<HWND> controls(HWND dialog) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

// The control's own visibility counts, not its dialog's: the first control takes the focus while
// the dialog is still being made, before it is shown.
bool can_focus(HWND c) {
  return (GetWindowLong(c, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(c);
}

LONG style_of(HWND c) { return static_cast<LONG>(GetWindowLong(c, GWL_STYLE)); }

// The mnemonic character of a control's text ('&x'), upper-cased, or 0.
int mnemonic(HWND c) {
  char text[256];
  GetWindowText(c, text, sizeof text);
  for (char* p = text; *p; ++p)
    if (*p == '&') {
      // A doubled ampersand stands for a literal one, so both are skipped: "Save && E&xit" gives
      // X.
      if (p[1] == '&') {
        ++p;
        continue;
      }
      return std::toupper(static_cast<unsigned char>(p[1]));
    }
  return 0;
}

// When several controls share a letter, the first usable one in sibling order wins. Returns false
// when none takes it, so the character can go on to the control.
bool press_mnemonic(HWND dialog, int ch) {
  ch = std::toupper(ch);
  const std::vector<HWND> list = controls(dialog);
  for (size_t i = 0; i < list.size(); ++i) {
    HWND c = list[i];
    if (mnemonic(c) != ch || !IsWindowVisible(c)) continue;
    const LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
      // A label's mnemonic moves the focus to the control after it.
      for (size_t j = i + 1; j < list.size(); ++j)
        if (can_focus(list[j]) && !(SendMessage(list[j], WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) {
          dialog_focus_control(dialog, list[j]);
          return true;
        }
      // A label with no focusable control after it does not use up the key; the search goes on.
      continue;
    }
    if (!IsWindowEnabled(c)) continue;
    if (code & DLGC_BUTTON) {
      dialog_focus_control(dialog, c);
      dialog_press(dialog, GetDlgCtrlID(c));
    } else {
      dialog_focus_control(dialog, c);
    }
    return true;
  }
  return false;
}

// A focused push button is pressed in preference to the dialog's default, and IDOK serves when the
// dialog names none.
void press_default(HWND dialog, HWND focus) {
  int id = 0;
  if (focus && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
    id = GetDlgCtrlID(focus);
  if (!id) {
    const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
  }
  HWND button = GetDlgItem(dialog, id);
  // The key does not fall through to another button when this one is disabled. If no control has
  // the id, the command is still sent.
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  dialog_press(dialog, id);
}

}  // namespace

// The command goes out even when no control has the id, with a null handle. Whether the control is
// enabled is left to the caller.
void dialog_press(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(c, BN_CLICKED));
}

void dialog_focus_control(HWND dialog, HWND control) {
  if (!control) return;
  SetFocus(control);
  // A focus handler may have moved the focus elsewhere, so the text is selected only if the
  // control really got it.
  if (GetFocus() == control && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
    SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
  (void)dialog;
}

void dialog_note_focus(HWND dialog, HWND control) {
  DialogData* d = dialog_data(dialog);
  if (!d) return;
  const LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
  const bool push = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
  // A focused push button acts as the default; elsewhere the dialog's own default shows.
  for (HWND c : controls(dialog)) {
    const LRESULT cc = SendMessage(c, WM_GETDLGCODE, 0, 0);
    if (!(cc & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
    // With the focus on Cancel, Cancel alone shows as default; when it moves on to an edit, the
    // look returns to the button of def_id, which itself never changes here.
    const bool want = push ? c == control : GetDlgCtrlID(c) == d->def_id;
    const bool is = (cc & DLGC_DEFPUSHBUTTON) != 0;
    if (want != is) SendMessage(c, BM_SETSTYLE, want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

void set_unattended_answer(HWND dialog, int control_id) {
  if (DialogData* d = dialog_data(dialog)) d->unattended_id = control_id;
}

}  // namespace kordin::user

using namespace kordin::user;

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !dialog_data(dialog)) return FALSE;
  // The caller must dispatch such a message itself. After TRUE it must not, as the message has
  // been used or dispatched here.
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  const LRESULT code =
      SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  switch (msg->message) {
    case WM_KEYDOWN:
      if (code & DLGC_WANTMESSAGE) break;
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          // A negative key state means the key is down, so Shift with Tab goes backwards.
          dialog_focus_control(dialog, GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0));
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          if (code & DLGC_WANTARROWS) break;
          if (HWND next = GetNextDlgGroupItem(dialog, GetFocus(),
                                              msg->wParam == VK_LEFT || msg->wParam == VK_UP)) {
            dialog_focus_control(dialog, next);
            // Moving onto a radio button with the arrows also chooses it, so the dialog gets its
            // command as if it were clicked.
            if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
              dialog_press(dialog, GetDlgCtrlID(next));
          }
          return TRUE;
        case VK_RETURN:
          press_default(dialog, GetFocus());
          return TRUE;
        case VK_ESCAPE: {
          HWND cancel = GetDlgItem(dialog, IDCANCEL);
          // Escape sends IDCANCEL even when the dialog has no such button; only a disabled one
          // blocks it.
          if (!cancel || IsWindowEnabled(cancel)) dialog_press(dialog, IDCANCEL);
          return TRUE;
        }
        default: break;
      }
      break;
    case WM_CHAR:
      if (code & DLGC_WANTMESSAGE) break;
      if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B) return TRUE;
      // A plain letter works as a mnemonic only where the control does not want characters, so
      // typing into an edit presses nothing. With Alt held it arrives as WM_SYSCHAR and is tried
      // without that test.
      if (!(code & DLGC_WANTCHARS) && press_mnemonic(dialog, static_cast<int>(msg->wParam)))
        return TRUE;
      break;
    case WM_SYSCHAR:
      if (press_mnemonic(dialog, static_cast<int>(msg->wParam))) return TRUE;
      break;
    default: break;
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> list = controls(dialog);
  const int n = static_cast<int>(list.size());
  if (!n) return 0;
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (list[i] == control) at = i;
  // An unknown or null control starts just outside the list: forwards from the last index, so the
  // first step lands on 0, and backwards from 0, so it lands on the last.
  if (at < 0) at = previous ? 0 : n - 1;
  for (int step = 1; step <= n; ++step) {
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // The last step comes back to the starting control itself.
    HWND c = list[((at + (previous ? -step : step)) % n + n) % n];
    if (can_focus(c) && (style_of(c) & WS_TABSTOP)) return c;
  }
  return control;
}

// A group runs from the nearest WS_GROUP control at or before this one up to the next such
// control, and the search wraps inside it.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> list = controls(dialog);
  const int n = static_cast<int>(list.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (list[i] == control) at = i;
  if (at < 0) return 0;
  int first = at;
  while (first > 0 && !(style_of(list[first]) & WS_GROUP)) --first;
  int last = at + 1;
  while (last < n && !(style_of(list[last]) & WS_GROUP)) ++last;
  const int span = last - first;
  for (int step = 1; step <= span; ++step) {
    // In a group at indexes 2 to 4, stepping forward from 4 gives 2 + (3 % 3), so index 2 again.
    const int i = first + ((at - first + (previous ? -step : step)) % span + span) % span;
    if (can_focus(list[i])) return list[i];
  }
  return control;
}

HWND GetDlgItem(HWND dialog, int id) {
  // Only the low 16 bits of the wanted id count, so -1 looks for 65535. Among duplicates the first
  // sibling is returned.
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetDlgCtrlID(c) == (id & 0xFFFF)) return c;
  return 0;
}

int GetDlgCtrlID(HWND window) {
  Window* w = find_window(window);
  return w && w->child() ? w->id : 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) { SetWindowText(GetDlgItem(dialog, id), text); }

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  return GetWindowText(GetDlgItem(dialog, id), buffer, size);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
  char text[16];
  // Signed values are cut to 16 bits first, so 40000 is shown as -25536.
  if (is_signed) std::snprintf(text, sizeof text, "%d", static_cast<int16_t>(value));
  else std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
  char text[32];
  GetDlgItemText(dialog, id, text, sizeof text);
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // The whole text must be a number within 16 bits: "12a", an empty text and "70000" all fail.
  // Failure also returns 0, so only `translated` tells it from a real zero.
  const bool ok = end != text && *end == '\0' && (is_signed ? v >= -32768 && v <= 32767 : v >= 0 && v <= 65535);
  if (translated) *translated = ok ? TRUE : FALSE;
  return ok ? static_cast<UINT>(v) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  return SendMessage(GetDlgItem(dialog, id), message, wparam, lparam);
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
  SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}
