// A printer's page settings: paper and orientation, kept in the profile in a section named by
// the printer, and the page they make at 300 dots per inch.
#pragma once

#include <string>

#include "kordin_win_kernel.h"
#include "kordin_win_print.h"

namespace kordin::gdi {

constexpr int kPrinterDpi = 300;
constexpr int kUnprintableMargin = kPrinterDpi / 4;  // a quarter inch all round

struct PaperSettings {
  int paper = DMPAPER_LETTER;  // DMPAPER_LETTER, DMPAPER_A4 or DMPAPER_LEGAL
  int orientation = DMORIENT_PORTRAIT;
};

PaperSettings read_paper_settings(const std::string& printer);
bool write_paper_settings(const std::string& printer, const PaperSettings& settings);

// The whole sheet in dots (width, height), turned for landscape.
SIZE sheet_dots(const PaperSettings& settings);
// The paper's profile name ("Letter", "A4", "Legal").
const char* paper_name(int paper);

}  // namespace kordin::gdi
