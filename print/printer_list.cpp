/*
 * Finds printers in the Windows profile and opens the default one. The "devices" section maps a
 * printer's name to its driver and ports, while "device" under "windows" holds the default as
 * name, driver and port in one text. Opening the default first makes sure that an entry exists,
 * writing a PDF printer if the profile has none, then splits the text for CreateDC.
 */
#include "print/printer_list.h"

#include <cstring>

#include "kordin_win_kernel.h"
#include "kordin_win_print.h"
#include "platform/kernel/charset.h"

namespace kordin::print {
namespace {

constexpr size_t kKeyListSize = 300;
constexpr size_t kDescriptionSize = 80;
constexpr const char* kPdfPrinter = "PDF Printer";
constexpr const char* kPdfDevice = "KDPDF,FILE:";

// Empty parts are kept so that positions hold: "A, ,B" gives "A", "" and "B". An empty value gives
// one empty part, so the first part can be read without a check.
std::vector<std::string> split_commas(const std::string& value) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    const size_t comma = value.find(',', from);
    std::string part = value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    const size_t first = part.find_first_not_of(' ');
    part = first == std::string::npos ? std::string() : part.substr(first, part.find_last_not_of(' ') - first + 1);
    parts.push_back(part);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return parts;
}

}  // namespace

std::vector<Printer> installed_printers() {
  char keys[kKeyListSize];
  // A null key asks for the names of all keys, each ended by a zero byte, which the loop below
  // walks.
  const int n = GetProfileString("devices", nullptr, "", keys, sizeof keys);
  std::vector<Printer> printers;
  for (const char* key = keys; key < keys + n && *key; key += std::strlen(key) + 1) {
    char value[kDescriptionSize];
    GetProfileString("devices", key, "", value, sizeof value);
    const std::vector<std::string> parts = split_commas(value);
    // Part 0 is the driver and each later part a port, so "DRV,LPT1:,FILE:" lists the printer
    // twice, once for each port.
    for (size_t port = 1; port < parts.size(); ++port) {
      if (parts[port].empty()) continue;
      Printer p{key, parts[0], parts[port]};
      if (p.description().size() < kDescriptionSize) printers.push_back(p);
    }
  }
  return printers;
}

std::string default_device(size_t limit) {
  // One more than the limit, for the closing zero; a longer setting is cut.
  std::vector<char> value(limit + 1);
  GetProfileString("windows", "device", "", value.data(), static_cast<int>(value.size()));
  return value.data();
}

// The name runs to the first comma and may hold blanks; driver and port end at a comma or a blank.
// "PDF Printer,KDPDF,FILE:" splits into its three parts. A missing part gives false, though the
// printer may by then be partly filled.
bool split_description(const std::string& description, Printer& printer) {
  const size_t comma = description.find(',');
  if (comma == std::string::npos) return false;
  printer.name = description.substr(0, comma);
  const auto token = [&](size_t& at) {
    at = description.find_first_not_of(", ", at);
    if (at == std::string::npos) return std::string();
    const size_t end = description.find_first_of(", ", at);
    std::string t = description.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? description.size() : end;
    return t;
  };
  size_t at = comma + 1;
  printer.driver = token(at);
  printer.port = token(at);
  return !printer.name.empty() && !printer.driver.empty() && !printer.port.empty();
}

void ensure_default_printer() {
  char keys[4] = "";
  // Four bytes are enough to learn whether any key exists. Either a listed device or a default
  // setting stops the writing, so the user's own choice is not replaced.
  if (GetProfileString("devices", nullptr, "", keys, sizeof keys) > 0 || !default_device(80).empty()) return;
  WriteProfileString("devices", kPdfPrinter, kPdfDevice);
  WriteProfileString("windows", "device", (std::string(kPdfPrinter) + "," + kPdfDevice).c_str());
}

bool same_text_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (kernel::ansi_upper(static_cast<unsigned char>(a[i])) != kernel::ansi_upper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

HDC default_printer_dc() {
  ensure_default_printer();
  Printer p;
  // The setting is read up to 64 characters; one that lacks a driver or port gives 0, which
  // callers take as no printer.
  if (!split_description(default_device(64), p)) return 0;
  return CreateDC(p.driver.c_str(), p.name.c_str(), p.port.c_str(), nullptr);
}

}  // namespace kordin::print
