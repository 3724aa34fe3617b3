// The built-in printer driver modules KDPDF and KDSPOOL: ExtDeviceMode (ordinal 90) and the
// older DeviceMode (ordinal 13), with a small setup dialog for the paper and orientation. The
// settings live in the profile in a section named by the printer.
#include <cstring>
#include <string>

#include "platform/gdi/printer_settings.h"
#include "platform/kernel/modules.h"
#include "platform/user/dialog_template.h"
#include "platform/user/control_support.h"

namespace kordin::controls {

using user::DialogTemplate;
using user::dialog_box;
namespace {

// Control ids shared by setup_template and setup_proc, so a changed number reaches both the layout
// and the message handling.
constexpr int kPaperList = 110;
constexpr int kPortrait = 111;
constexpr int kLandscape = 112;
// The order here is also the row order of the list box: setup_proc adds the papers in this order
// and turns the selected row back into a paper by index. Row 1, for instance, is DMPAPER_A4. A
// sorted list box would break that mapping.
constexpr int kPapers[] = {DMPAPER_LETTER, DMPAPER_A4, DMPAPER_LEGAL};

// The settings being edited. ext_device_mode keeps one on its stack and passes its address to the
// dialog, so it must outlive the dialog_box call.
struct SetupState {
  gdi::PaperSettings settings;
};

DialogTemplate setup_template(const std::string& printer) {
  DialogTemplate t;
  t.x = 30;
  t.y = 30;
  t.cx = 180;
  t.cy = 92;
  t.caption = printer + " Setup";
  // LBS_NOTIFY is what makes the list report double-clicks to setup_proc. WS_GROUP on Portrait
  // starts the radio group, so checking one orientation clears the other.
  t.items = {
      {"STATIC", "&Paper:", -1, 8, 8, 60, 10, SS_LEFT | WS_VISIBLE, 0},
      {"LISTBOX", "", kPaperList, 8, 20, 76, 36, LBS_NOTIFY | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
      {"BUTTON", "Orientation", -1, 94, 6, 78, 50, BS_GROUPBOX | WS_VISIBLE, 0},
      {"BUTTON", "P&ortrait", kPortrait, 100, 20, 68, 12, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 0},
      {"BUTTON", "&Landscape", kLandscape, 100, 36, 68, 12, BS_AUTORADIOBUTTON | WS_VISIBLE, 0},
      {"BUTTON", "OK", IDOK, 40, 68, 44, 16, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
      {"BUTTON", "Cancel", IDCANCEL, 96, 68, 44, 16, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
  };
  return t;
}

BOOL setup_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // Kept in the window because later WM_COMMAND messages don't carry the SetupState pointer.
    SetWindowLong(h, DWL_USER, lparam);
    const auto* state = reinterpret_cast<SetupState*>(lparam);
    for (int paper : kPapers) {
      SendDlgItemMessage(h, kPaperList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(gdi::paper_name(paper)));
      // The row just added is the count minus one: when A4 goes in, the count is 2 and row 1 is
      // selected. A stored paper outside kPapers leaves no row selected.
      if (paper == state->settings.paper)
        SendDlgItemMessage(h, kPaperList, LB_SETCURSEL, SendDlgItemMessage(h, kPaperList, LB_GETCOUNT, 0, 0) - 1, 0);
    }
    CheckDlgButton(h, state->settings.orientation == DMORIENT_LANDSCAPE ? kLandscape : kPortrait, 1);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* state = reinterpret_cast<SetupState*>(GetWindowLong(h, DWL_USER));
  if (wparam == IDOK || (wparam == kPaperList && HIWORD(lparam) == LBN_DBLCLK)) {
    const LRESULT at = SendDlgItemMessage(h, kPaperList, LB_GETCURSEL, 0, 0);
    // With no selection LB_GETCURSEL answers a negative value, and the paper stays as it was, so
    // OK keeps a paper the list doesn't offer.
    if (at >= 0 && at < static_cast<LRESULT>(std::size(kPapers))) state->settings.paper = kPapers[at];
    state->settings.orientation = IsDlgButtonChecked(h, kLandscape) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    EndDialog(h, IDOK);
  } else if (wparam == IDCANCEL) {
    EndDialog(h, IDCANCEL);
  }
  return TRUE;
}

void to_mode(const std::string& device, const gdi::PaperSettings& s, DEVMODE& mode) {
  std::memset(&mode, 0, sizeof mode);
  // The memset above leaves the last byte zero, so a name cut at CCHDEVICENAME - 1 characters is
  // still terminated.
  std::strncpy(mode.dmDeviceName, device.c_str(), CCHDEVICENAME - 1);
  mode.dmSpecVersion = 0x30A;
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  mode.dmOrientation = static_cast<int16_t>(s.orientation);
  mode.dmPaperSize = static_cast<int16_t>(s.paper);
  mode.dmCopies = 1;
  mode.dmPrintQuality = gdi::kPrinterDpi;
}

int ext_device_mode(HWND parent, HINSTANCE, DEVMODE* out, LPSTR device, LPSTR, DEVMODE* in, LPSTR,
                    WORD mode) {
  // The size query comes before the device check, so it works with a null device name.
  if (mode == 0) return sizeof(DEVMODE);
  if (!device) return -1;
  SetupState state{gdi::read_paper_settings(device)};
  // Values are layered: the stored settings first, then the caller's fields that dmFields marks as
  // set, then whatever the user picks in the dialog.
  if ((mode & DM_MODIFY) && in) {
    if (in->dmFields & DM_PAPERSIZE) state.settings.paper = in->dmPaperSize;
    if (in->dmFields & DM_ORIENTATION) state.settings.orientation = in->dmOrientation;
  }
  int answer = IDOK;
  if (mode & DM_PROMPT)
    answer = dialog_box(setup_template(device), 0, parent, setup_proc, reinterpret_cast<LPARAM>(&state));
  // Without DM_PROMPT the answer is still IDOK, so DM_UPDATE alone writes the merged settings.
  if (answer == IDOK && (mode & DM_UPDATE)) gdi::write_paper_settings(device, state.settings);
  // This runs after Cancel too. The dialog changes state only on OK, so the caller then gets the
  // stored settings with its own DM_MODIFY changes.
  if ((mode & DM_COPY) && out) to_mode(device, state.settings, *out);
  return answer == IDOK ? IDOK : IDCANCEL;
}

// Passes no output or input DEVMODE, so the user's choice is kept only through the profile.
void device_mode(HWND parent, HINSTANCE module, LPSTR device, LPSTR port) {
  ext_device_mode(parent, module, nullptr, device, port, nullptr, nullptr, DM_PROMPT | DM_UPDATE);
}

template <typename F>
FARPROC as_farproc(F f) {
  // The bits are copied because the function types differ; the assertion stops the build if the
  // pointer sizes do too.
  FARPROC p;
  static_assert(sizeof p == sizeof f);
  std::memcpy(&p, &f, sizeof p);
  return p;
}

}  // namespace

void register_printer_drivers() {
  for (const char* name : {"KDPDF", "KDSPOOL"})
    kernel::register_module(name, {{90, "ExtDeviceMode", as_farproc(&ext_device_mode)},
                                     {13, "DeviceMode", as_farproc(&device_mode)}});
}

}  // namespace kordin::controls
