// Dialogs: creation from templates in dialog units, the dialog class's procedure
// (DefDlgProc), modal and modeless dialogs and EndDialog.
#include <strings.h>

#include <map>
#include <memory>

#include "kordin_win_dialogs.h"
#include "kordin_win_gdi.h"
#include "platform/display/display.h"
#include "platform/user/control_support.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_template.h"
#include "platform/user/message_queue.h"
#include "platform/user/unattended.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

// Turns dialog templates into windows and runs them. create_dialog measures the dialog's font,
// scales the template by it, makes the window and its controls and sends WM_INITDIALOG; dialog_box
// wraps that in a message loop. The per-dialog records sit in a map keyed by window handle, from
// just after the window is made until WM_NCDESTROY, and t_creating stands in for the map while
// CreateWindowEx is still running. DefDlgProc offers a message to the dialog's own procedure first
// and then applies the default behaviour. EndDialog marks the record, and the modal loop acts on
// that mark.
std::map<HWND, std::unique_ptr<DialogData>>& dialogs() {
  // The map is never deleted, so windows destroyed late in the program's exit can still look up
  // their records.
  static auto* m = new std::map<HWND, std::unique_ptr<DialogData>>;
  return *m;
}

// The data of the dialog being created, until its handle is known.
thread_local DialogData* t_creating = nullptr;

// `own` tells the caller whether the font must be deleted later; the stock system font must not
// be.
HFONT template_font(const DialogTemplate& t, bool& own) {
  own = false;
  if (t.face.empty() || strcasecmp(t.face.c_str(), "System") == 0)
    return GetStockObject(SYSTEM_FONT);
  own = true;
  // The height is negative because it gives the character height rather than the cell height.
  // Points become pixels at 96 to the inch, and adding 36 rounds to the nearest: 8 points give 804
  // / 72, so 11 pixels.
  return CreateFont(-(t.point_size * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                    0, 0, 0, 0, t.face.c_str());
}

SIZE base_units(HFONT font) {
  HDC dc = GetDC(0);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  return SIZE{tm.tmAveCharWidth, tm.tmHeight};
}

// A horizontal unit is a quarter of the average character width, a vertical one an eighth of the
// height. Width and height are scaled apart from the position, so equal sizes stay equal wherever
// they stand: with a base width of 7, x 10 gives 17 and cx 50 gives 87, which puts the right edge
// at 104.
RECT to_pixels(SIZE base, int x, int y, int cx, int cy) {
  const int left = x * base.cx / 4, top = y * base.cy / 8;
  return RECT{left, top, left + cx * base.cx / 4, top + cy * base.cy / 8};
}

// The result may point into `name`, so it is valid only as long as that string lives.
const char* control_class(const std::string& name) {
  // Templates may name the predefined classes by their atoms.
  if (name == "#128") return "BUTTON";
  if (name == "#129") return "EDIT";
  if (name == "#130") return "STATIC";
  if (name == "#131") return "LISTBOX";
  if (name == "#132") return "SCROLLBAR";
  if (name == "#133") return "COMBOBOX";
  return name.c_str();
}

LRESULT dialog_window_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefDlgProc(h, message, wparam, lparam);
}

// Answers a modal dialog when its loop runs out of input. The control chosen by
// set_unattended_answer comes first, then the dialog's default button, then IDCANCEL.
struct UnattendedAnswer final : StallHandler {
  HWND dialog;
  explicit UnattendedAnswer(HWND d) : dialog(d) {}
  void stalled() override {
    DialogData* d = dialog_data(dialog);
    if (!d) return;
    int id = d->unattended_id;
    if (!id) {
      const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
      id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDCANCEL;
    }
    // The report is put together before the press, since the press may destroy the dialog and its
    // controls. It reads like: dialog "Save": [Keep changes?] [Yes] -> Yes.
    std::string shown = "dialog \"" + find_window(dialog)->text + "\":";
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      Window* w = find_window(c);
      if (w && !w->text.empty() && w->text[0] != '#' && w->visible() &&
          strcasecmp(w->cls->name.c_str(), "EDIT") != 0)
        shown += " [" + w->text + "]";
    }
    HWND button = GetDlgItem(dialog, id);
    char label[64] = "";
    if (button) GetWindowText(button, label, sizeof label);
    report_unattended(shown + " -> " + (label[0] ? label : std::to_string(id)));
    dialog_press(dialog, id);
    // If the press did not end the dialog, it is ended here with the same id, or the modal loop
    // would go on waiting. The record is looked up again because the press may have removed it.
    if ((d = dialog_data(dialog)) && !d->ended) EndDialog(dialog, id);
  }
};

}  // namespace

void register_dialog_class() {
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = dialog_window_proc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = "#32770";
  register_class(wc, true);
}

DialogData* dialog_data(HWND dialog) {
  auto it = dialogs().find(dialog);
  return it == dialogs().end() ? nullptr : it->second.get();
}

// Works as an exchange: `value` brings the new value in and carries the old one out.
bool dialog_slot(HWND dialog, int index, LONG_PTR* value, bool write) {
  DialogData* d = dialog_data(dialog);
  if (!d || !value) return false;
  LONG_PTR* slot = nullptr;
  if (index == DWL_MSGRESULT) slot = &d->msg_result;
  else if (index == DWL_USER) slot = &d->user;
  else if (index == DWL_DLGPROC) {
    const LONG_PTR old = reinterpret_cast<LONG_PTR>(d->proc);
    // A null procedure is not stored, though the call still succeeds and hands back the current
    // one.
    if (write && *value) d->proc = reinterpret_cast<DLGPROC>(*value);
    *value = old;
    return true;
  }
  if (!slot) return false;
  const LONG_PTR old = *slot;
  if (write) *slot = *value;
  *value = old;
  return true;
}

HWND create_dialog(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc,
                   LPARAM param) {
  ensure_built_in_classes();
  auto data = std::make_unique<DialogData>();
  data->proc = proc;
  data->font = template_font(t, data->own_font);
  const SIZE base = base_units(data->font);
  RECT r = to_pixels(base, t.x, t.y, t.cx, t.cy);
  // The window is made hidden and shown only after WM_INITDIALOG, so the controls are in place and
  // filled before it appears.
  DWORD style = t.style & ~static_cast<DWORD>(WS_VISIBLE);
  DWORD ex = 0;
  if (t.style & DS_MODALFRAME) ex |= WS_EX_DLGMODALFRAME;
  const RECT client = r;
  // The template's size is the client area, so the rectangle grows by the frame and caption.
  AdjustWindowRectEx(&r, style, FALSE, ex);
  // The template places the client area relative to the owner's client area.
  if (owner && !(t.style & DS_ABSALIGN) && !(style & WS_CHILD)) {
    POINT o{0, 0};
    ClientToScreen(owner, &o);
    OffsetRect(&r, o.x, o.y);
  }
  (void)client;
  DialogData* raw = data.get();
  // CreateWindowEx sends messages before it returns the handle, and DefDlgProc reaches the record
  // through this pointer until then.
  t_creating = raw;
  const std::string cls = t.class_name.empty() ? "#32770" : t.class_name;
  HWND h = CreateWindowEx(ex, cls.c_str(), t.caption.c_str(), style, r.left, r.top,
                          r.right - r.left, r.bottom - r.top, owner, 0, instance, nullptr);
  t_creating = nullptr;
  // No record was filed, so WM_NCDESTROY has not freed the font and it must be deleted here.
  if (!h) {
    if (data->own_font) DeleteObject(data->font);
    return 0;
  }
  // Moving the pointer into the map leaves the record where it is, so `raw` stays good.
  dialogs()[h] = std::move(data);
  int def_id = 0;
  for (const DialogItem& item : t.items) {
    const RECT ir = to_pixels(base, item.x, item.y, item.cx, item.cy);
    HWND c = CreateWindowEx(item.ex_style, control_class(item.class_name), item.text.c_str(),
                            item.style | WS_CHILD, ir.left, ir.top, ir.right - ir.left,
                            ir.bottom - ir.top, h, static_cast<HMENU>(item.id), instance, nullptr);
    if (!c) continue;
    SendMessage(c, WM_SETFONT, raw->font, FALSE);
    // The first default push button in the template sets the default id; without one the record
    // keeps IDOK. The low four bits of the style hold the button's type.
    if (!def_id && strcasecmp(control_class(item.class_name), "BUTTON") == 0 &&
        (item.style & 0x0F) == BS_DEFPUSHBUTTON)
      def_id = item.id;
  }
  if (def_id) raw->def_id = def_id;
  HWND first = GetNextDlgTabItem(h, 0, FALSE);
  // A procedure that returns FALSE has placed the focus itself. It may also have destroyed
  // windows, hence the checks here and below.
  if (SendMessage(h, WM_INITDIALOG, first, param) && first && IsWindow(first))
    dialog_focus_control(h, first);
  if (IsWindow(h) && (t.style & WS_VISIBLE)) ShowWindow(h, SW_SHOWNORMAL);
  return IsWindow(h) ? h : 0;
}

int dialog_box(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc,
               LPARAM param) {
  // Disabling a child window would leave the rest of its top-level window usable, so the owner is
  // raised to the top level.
  owner = owner ? top_level_of(owner) : 0;
  // An owner that is already disabled, say by an outer dialog, is left so afterwards too.
  const bool disable = owner && IsWindowEnabled(owner);
  HWND saved_focus = GetFocus();
  HWND h = create_dialog(t, instance, owner, proc, param);
  if (!h) return -1;
  DialogData* d = dialog_data(h);
  d->modal = true;
  if (disable) EnableWindow(owner, FALSE);
  // The procedure may call EndDialog during WM_INITDIALOG; then this step and the loop are skipped
  // and its result is returned.
  if (!d->ended) {
    ShowWindow(h, SW_SHOWNORMAL);
    UpdateWindow(h);
  }
  UnattendedAnswer on_stall(h);
  push_stall_handler(&on_stall);
  MSG msg;
  // The record is fetched anew on each round because a dispatched message may destroy the dialog.
  while ((d = dialog_data(h)) && !d->ended) {
    if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (owner && !(t.style & DS_NOIDLEMSG))
        SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, MAKELPARAM(h, 0));
      // A false return means no input came, so the stall handler pushed above gets to answer the
      // dialog.
      if (!wait_for_input(-1)) handle_stall();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
      break;
    }
    // Messages for windows outside the dialog come back FALSE and are dispatched here, so other
    // windows keep painting.
    if (!IsDialogMessage(h, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // The handler lives in this function's frame and must be off the stack of handlers before the
  // return.
  pop_stall_handler(&on_stall);
  // A dialog destroyed without EndDialog counts as cancelled.
  const int result = (d = dialog_data(h)) ? d->result : IDCANCEL;
  // The owner comes back before the dialog goes, so activation returns to it.
  if (disable && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(h)) DestroyWindow(h);
  if (owner && IsWindow(owner) && GetActiveWindow() != owner) SetActiveWindow(owner);
  if (saved_focus && IsWindow(saved_focus) && !GetFocus()) SetFocus(saved_focus);
  return result;
}

}  // namespace kordin::user

using namespace kordin::user;

LRESULT DefDlgProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  DialogData* d = dialog_data(h);
  if (!d) d = t_creating;  // messages of CreateWindow, before the record is filed
  if (d && d->proc) {
    // Cleared first, so a procedure that handles a message without setting DWL_MSGRESULT answers
    // 0.
    d->msg_result = 0;
    const BOOL handled = d->proc(h, message, wparam, lparam);
    switch (message) {
      // For these messages the procedure's return value is itself the answer, such as a brush or
      // an item index, and DWL_MSGRESULT is not used. WM_INITDIALOG returns even FALSE, because
      // create_dialog decides the focus by it.
      case WM_CTLCOLOR:
      case WM_COMPAREITEM:
      case WM_VKEYTOITEM:
      case WM_CHARTOITEM:
      case WM_QUERYDRAGICON:
      case WM_INITDIALOG:
        if (handled || message == WM_INITDIALOG) return static_cast<uint16_t>(handled);
        break;
      default:
        if (handled) return (d = dialog_data(h)) ? d->msg_result : 0;
    }
    // The procedure may have destroyed the dialog, so the old pointer cannot be used below.
    if (!(d = dialog_data(h))) d = t_creating;
  }
  switch (message) {
    case WM_ERASEBKGND: {
      HDC dc = static_cast<HDC>(wparam);
      HBRUSH b = static_cast<HBRUSH>(SendMessage(h, WM_CTLCOLOR, dc, MAKELPARAM(h, CTLCOLOR_DLG)));
      RECT r;
      GetClientRect(h, &r);
      FillRect(dc, &r, b ? b : class_brush(COLOR_WINDOW + 1));
      return 1;
    }
    case WM_ACTIVATE:
      if (!d) break;
      // Losing activation remembers the focused control; gaining it returns there, or else to the
      // first tab stop, or else to the dialog itself.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(h, f)) d->saved_focus = f;
      } else {
        HWND f = d->saved_focus && IsWindow(d->saved_focus) ? d->saved_focus
                                                            : GetNextDlgTabItem(h, 0, FALSE);
        if (f) SetFocus(f);
        else SetFocus(h);
      }
      return 0;
    case WM_SETFOCUS:
      if (d && d->saved_focus && IsWindow(d->saved_focus)) SetFocus(d->saved_focus);
      return 0;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(h, IDCANCEL);
      // Closing acts as a press of Cancel, so a disabled Cancel button blocks it. The command is
      // posted, so it is handled after WM_CLOSE has returned.
      if (!cancel || IsWindowEnabled(cancel))
        PostMessage(h, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
      return 0;
    }
    case WM_NCDESTROY:
      // The record is gone after this, so the call below uses only the handle.
      if (d && dialog_data(h)) {
        if (d->own_font) DeleteObject(d->font);
        dialogs().erase(h);
      }
      return DefWindowProc(h, message, wparam, lparam);
    case DM_GETDEFID:
      // The high word tells a real default id from none, so callers test it before using the low
      // word.
      return d && d->def_id ? MAKELONG(d->def_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (d) {
        const int old = d->def_id;
        d->def_id = static_cast<int>(wparam);
        // The old button loses its default look before the new one gains it, so two are not left
        // marked. The dialog code is asked first so that other kinds of control keep their style.
        if (HWND ob = GetDlgItem(h, old))
          if (SendMessage(ob, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            SendMessage(ob, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (HWND nb = GetDlgItem(h, d->def_id))
          if (SendMessage(nb, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)
            SendMessage(nb, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      }
      return TRUE;
    case WM_NEXTDLGCTL: {
      // With lparam set, wparam is the control itself; otherwise it is a direction, nonzero
      // meaning backwards.
      HWND next = lparam ? static_cast<HWND>(wparam)
                         : GetNextDlgTabItem(h, GetFocus(), wparam ? TRUE : FALSE);
      if (next) dialog_focus_control(h, next);
      return 0;
    }
    case WM_GETFONT: return d ? d->font : 0;
    case WM_CTLCOLOR:
      return DefWindowProc(h, message, wparam, lparam);
    default: break;
  }
  return DefWindowProc(h, message, wparam, lparam);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  DialogTemplate t;
  if (!find_dialog_template(instance, name, t)) return 0;
  return create_dialog(t, instance, owner, proc, param);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return CreateDialogParam(instance, name, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  DialogTemplate t;
  // A missing template gives -1, as a failed creation does, while CreateDialogParam returns 0 for
  // both.
  if (!find_dialog_template(instance, name, t)) return -1;
  return dialog_box(t, instance, owner, proc, param);
}

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, name, owner, proc, 0);
}

void EndDialog(HWND dialog, int result) {
  DialogData* d = dialog_data(dialog);
  if (!d) return;
  d->ended = true;
  d->result = result;
  // A modeless dialog only has its result recorded: it stays visible until someone destroys it.
  if (!d->modal) return;
  // The dialog disappears at once; the modal loop destroys it when it sees the flag.
  ShowWindow(dialog, SW_HIDE);
}

void MapDialogRect(HWND dialog, RECT* rect) {
  if (!rect) return;
  DialogData* d = dialog_data(dialog);
  // A window that is no dialog is measured with the system font.
  const SIZE base = base_units(d ? d->font : GetStockObject(SYSTEM_FONT));
  *rect = to_pixels(base, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

LONG GetDialogBaseUnits(void) {
  const SIZE base = base_units(GetStockObject(SYSTEM_FONT));
  return MAKELONG(base.cx, base.cy);
}
