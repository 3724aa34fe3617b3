// The installed printers as the profile lists them: section devices holds one key per printer
// (its name) whose value is the driver module and one or more ports, all separated by commas;
// the default printer is the device key of section windows, "name,driver,port".
#pragma once

#include <string>
#include <vector>

namespace kordin::print {

struct Printer {
  std::string name, driver, port;
  // "name,driver,port", as the device key holds it.
  std::string description() const { return name + "," + driver + "," + port; }
  // "name on port", as the Printer Select list shows it.
  std::string entry() const { return name + " on " + port; }
};

// Every printer description in the order of the section's keys and, within a key, of its
// ports; the key names are read into 300 bytes and each description built in 80, so printers
// beyond what fits are not seen.
std::vector<Printer> installed_printers();

// The device value of section windows, at most `limit` characters.
std::string default_device(size_t limit);

// Splits a description at the first "," and then at "," or blanks; false when any of the
// three parts is missing.
bool split_description(const std::string& description, Printer& printer);

// On first use (no printer installed and no default) installs the PDF printer as the default:
// "PDF Printer=KDPDF,FILE:" and "device=PDF Printer,KDPDF,FILE:".
void ensure_default_printer();

// True when two texts are equal without regard to case (ANSI letters).
bool same_text_ignoring_case(const std::string& a, const std::string& b);

// The default printer's context (0 when its description is incomplete or no context can be
// made); the device value is read up to 64 characters.
unsigned short default_printer_dc();

}  // namespace kordin::print
