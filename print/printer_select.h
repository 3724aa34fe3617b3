// The Printer Select dialog (templates 5, French 406) and the engine's printer selection.
#pragma once

#include <string>

namespace kordin::print {

constexpr int kPrinterListBox = 103;
constexpr int kSetupButton = 102;

// The template KDSETUPPRINTER runs for a language: 406 for French, 5 for every other.
unsigned printer_select_template(int language);

// The engine's selection, set by OK in the dialog (empty before).
struct PrinterSelection {
  std::string name, port, driver_file;
  std::string device_mode;  // the printer's default settings block from its driver
};
const PrinterSelection& printer_selection();

}  // namespace kordin::print
