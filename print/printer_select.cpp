// Listing, choosing and setting up printers: KDPRINTERENUM, KDPRINTERDEFAULT,
// KDPRINTERSELECT, KDSETUPPRINTER and the Printer Select dialog with its driver setup.
#include "print/printer_select.h"

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/draw3d.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/export_arguments.h"
#include "engine/library.h"
#include "engine/string_result.h"
#include "engine/task_settings.h"
#include "kordin.h"
#include "kordin_win_print.h"
#include "platform/kernel/modules.h"
#include "print/printer_list.h"

namespace kordin::print {
namespace {

// Created on first use and not deleted, so the reference stays valid for the rest of the process,
// even while static objects are being destroyed. The dialog writes it and printer_selection()
// lends it out read-only.
PrinterSelection& selection() {
  static auto* s = new PrinterSelection;
  return *s;
}

// Copies the pointer's bytes instead of casting between unrelated function types. Proc must be a
// function pointer type of the same size as FARPROC.
template <typename Proc>
Proc proc_of(FARPROC p) {
  Proc out;
  std::memcpy(&out, &p, sizeof out);
  return out;
}

// The printer's default settings block from its driver's ExtDeviceMode; empty when none.
std::string default_device_mode(const PrinterSelection& s) {
  const HINSTANCE module = LoadLibrary(s.driver_file.c_str());
  // A LoadLibrary result below 32 is an error code and not a handle, so there is nothing to free
  // on this path.
  if (module < 32) return {};
  std::string block;
  if (FARPROC f = GetProcAddress(module, "ExtDeviceMode")) {
    auto ext = proc_of<EXTDEVICEMODEPROC>(f);
    // The driver takes writable char pointers, so it gets copies and cannot alter the selection's
    // own strings.
    std::string name = s.name, port = s.port;
    char profile[] = "WIN.INI";
    // With mode 0 and no output block, ExtDeviceMode only answers the size it needs. That size
    // includes the driver's private data and so can exceed sizeof(DEVMODE).
    const int size = ext(0, module, nullptr, name.data(), port.data(), nullptr, nullptr, 0);
    if (size > 0) {
      block.assign(static_cast<size_t>(size), '\0');
      ext(0, module, reinterpret_cast<DEVMODE*>(block.data()), name.data(), port.data(), nullptr, profile,
          DM_COPY);
    }
  }
  // The block is a plain copy of bytes, so it outlives the driver module that filled it.
  FreeLibrary(module);
  return block;
}

// Reads the selected list entry "name on port" into the selection; false when the printer's
// driver cannot be found.
bool read_selected_entry(HWND dialog, PrinterSelection& out) {
  const LRESULT at = SendDlgItemMessage(dialog, kPrinterListBox, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL answers -1 when nothing is selected; the caller then reports it like a missing
  // driver.
  if (at < 0) return false;
  char text[256];
  SendDlgItemMessage(dialog, kPrinterListBox, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  const std::string entry = text;
  // The entry is taken apart from the right, so a name may itself contain " on ". In "PDF Printer
  // on FILE:" the last blank is at 14, which gives the port "FILE:"; the last " on " starting at
  // or before it is at 11, which gives the name "PDF Printer".
  const size_t blank = entry.rfind(' ');
  if (blank == std::string::npos) return false;
  const std::string port = entry.substr(blank + 1);
  const size_t on = entry.rfind(" on ", blank);
  if (on == std::string::npos) return false;
  const std::string name = entry.substr(0, on);
  char value[80];
  GetProfileString("devices", name.c_str(), "", value, sizeof value);
  std::string driver = value;
  // Only the part before the first comma names the driver: "KDPDF,FILE:" gives "KDPDF", and the
  // next line makes it "KDPDF.DRV". A value without a comma is taken whole.
  driver = driver.substr(0, driver.find(','));
  if (driver.find('.') == std::string::npos) driver += ".DRV";
  // The drivers are the platform's built-in modules: "found" means the module is there.
  if (driver.empty() || !kernel::module_exists(driver)) return false;
  // The result is written only after every check has passed, so a false return leaves the caller's
  // selection as it was.
  out.name = name;
  out.port = port;
  out.driver_file = driver;
  return true;
}

void run_driver_setup(HWND dialog, PrinterSelection& s) {
  const HINSTANCE module = LoadLibrary(s.driver_file.c_str());
  if (module < 32) {
    engine::report_error(engine::kErrPrinterSetup);
    return;
  }
  std::string name = s.name, port = s.port;
  if (FARPROC f = GetProcAddress(module, MAKEINTRESOURCE(90))) {
    auto ext = proc_of<EXTDEVICEMODEPROC>(f);
    const int size = ext(dialog, module, nullptr, name.data(), port.data(), nullptr, nullptr, 0);
    std::string input = s.device_mode;
    const bool saved_fits = static_cast<int>(input.size()) == size && size >= static_cast<int>(CCHDEVICENAME) &&
                            same_text_ignoring_case(std::string(input.data(), strnlen(input.data(), CCHDEVICENAME)), s.name);
    if (!saved_fits) input = default_device_mode(s);
    std::string output(static_cast<size_t>(size > 0 ? size : 0), '\0');
    char profile[] = "WIN.INI";
    ext(dialog, module, reinterpret_cast<DEVMODE*>(output.data()), name.data(), port.data(),
        input.empty() ? nullptr : reinterpret_cast<DEVMODE*>(input.data()), profile,
        DM_UPDATE | DM_COPY | DM_PROMPT | DM_MODIFY);
  } else if (FARPROC old = GetProcAddress(module, MAKEINTRESOURCE(13))) {
    proc_of<DEVICEMODEPROC>(old)(dialog, module, name.data(), port.data());
  } else {
    engine::report_error(engine::kErrPrinterSetup);
  }
  FreeLibrary(module);
}

void fill_printer_list(HWND dialog) {
  for (const Printer& p : installed_printers())
    SendDlgItemMessage(dialog, kPrinterListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.entry().c_str()));
  std::string wanted;
  const PrinterSelection& s = selection();
  // A selection already made wins over the profile's default printer as the entry to highlight.
  if (!s.name.empty()) {
    wanted = s.name + " on " + s.port;
  } else {
    Printer p;
    if (split_description(default_device(80), p)) wanted = p.entry();
  }
  // The search starts before the first entry (-1) and matches by prefix without regard to case.
  // Its result counts only when there was a text to look for.
  const LRESULT at = SendDlgItemMessage(dialog, kPrinterListBox, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(wanted.c_str()));
  if (!wanted.empty() && at >= 0) SendDlgItemMessage(dialog, kPrinterListBox, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

}  // namespace

unsigned printer_select_template(int language) { return language == 3 ? 406 : 5; }

const PrinterSelection& printer_selection() { return selection(); }

}  // namespace kordin::print

using namespace kordin;

// Numbers start at 1 and the list is read anew on each call, so a host can count upwards until it
// gets a blank text. A number of 0 or below, or one past the last printer, gives that blank.
KDSTR KDPRINTERENUM(int16_t n) {
  engine::ExportCall call;
  if (n <= 0) return engine::return_blank();
  print::ensure_default_printer();
  const std::vector<print::Printer> printers = print::installed_printers();
  if (n > static_cast<int>(printers.size())) return engine::return_blank();
  return engine::return_string(printers[static_cast<size_t>(n - 1)].description());
}

KDSTR KDPRINTERDEFAULT(void) {
  engine::ExportCall call;
  print::ensure_default_printer();
  return engine::return_string(print::default_device(80));
}

int16_t KDPRINTERSELECT(const char* description) {
  engine::ExportCall call;
  if (!engine::arguments_given(description)) return 0;
  if (print::same_text_ignoring_case(description, print::default_device(80))) return -1;
  for (const print::Printer& p : print::installed_printers()) {
    if (print::same_text_ignoring_case(description, p.description())) {
      WriteProfileString("windows", "device", p.description().c_str());
      return -1;
    }
  }
  return 0;
}

void KDSETUPPRINTER(HWND owner) {
  engine::ExportCall call;
  const int language = engine::current_task_settings().language;
  // DialogBox returns only once the dialog has ended. Its result is not passed on; a host of the
  // engine's selection reads it through printer_selection().
  DialogBox(0, MAKEINTRESOURCE(print::printer_select_template(language)), owner, KDPRSETUPDLG);
}

BOOL KDPRSETUPDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (BOOL answer; dialogs::three_d_dialog_message(dialog, message, wparam, answer)) return answer;
  switch (message) {
    case WM_INITDIALOG:
      print::ensure_default_printer();
      print::fill_printer_list(dialog);
      return TRUE;
    case dialogs::kDrawDecoration:
      DRAW3DFRAME(dialog, 1);
      DRAW3DBORDER(dialog, print::kPrinterListBox, 1, 3);
      for (int id : {1, 2, print::kSetupButton}) DRAW3DBORDER(dialog, static_cast<int16_t>(id), 1, 2);
      return TRUE;
    case WM_COMMAND: {
      if (wparam == 2) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (wparam != 1 && wparam != static_cast<WPARAM>(print::kSetupButton)) return FALSE;
      const HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
      print::PrinterSelection chosen = print::selection();
      const bool read = print::read_selected_entry(dialog, chosen);
      SetCursor(old);
      if (!read) {
        engine::report_error(engine::kErrPrintDriver);
        return TRUE;
      }
      if (wparam == 1) {
        chosen.device_mode = print::default_device_mode(chosen);
        print::selection() = chosen;
        EndDialog(dialog, 1);
      } else {
        print::selection().name = chosen.name;
        print::selection().port = chosen.port;
        print::selection().driver_file = chosen.driver_file;
        print::run_driver_setup(dialog, print::selection());
      }
      return TRUE;
    }
    default: return FALSE;
  }
}
