/*
 * Converts between a printer's profile entries and its paper and orientation codes, and works out
 * the sheet size in dots. Reading, writing and sizing share one table of papers, searched by name
 * in one direction and by code in the other.
 */
#include "platform/gdi/printer_settings.h"

#include <strings.h>

#include <utility>

namespace kordin::gdi {
namespace {

struct Paper {
  int code;
  const char* name;
  int width, height;  // portrait, in dots at 300 per inch
};

// Letter must stay first, because paper_of falls back to the first entry for unknown codes. A4's
// 210 mm is 210 / 25.4 * 300, rounded to 2480.
constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, "Letter", 2550, 3300},  // 8.5 x 11 in
    {DMPAPER_A4, "A4", 2480, 3508},          // 210 x 297 mm
    {DMPAPER_LEGAL, "Legal", 2550, 4200},    // 8.5 x 14 in
};

const Paper& paper_of(int code) {
  for (const Paper& p : kPapers)
    if (p.code == code) return p;
  return kPapers[0];
}

}  // namespace

const char* paper_name(int paper) { return paper_of(paper).name; }

PaperSettings read_paper_settings(const std::string& printer) {
  PaperSettings s;
  char value[32];
  GetProfileString(printer.c_str(), "paper", "Letter", value, sizeof value);
  // An unknown name matches nothing and leaves the default from PaperSettings.
  for (const Paper& p : kPapers)
    if (strcasecmp(value, p.name) == 0) s.paper = p.code;
  GetProfileString(printer.c_str(), "orientation", "Portrait", value, sizeof value);
  s.orientation = strcasecmp(value, "Landscape") == 0 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  return s;
}

// The second write is skipped if the first fails, and a failed second write leaves the new paper
// stored.
bool write_paper_settings(const std::string& printer, const PaperSettings& s) {
  return WriteProfileString(printer.c_str(), "paper", paper_name(s.paper)) &&
         WriteProfileString(printer.c_str(), "orientation",
                            s.orientation == DMORIENT_LANDSCAPE ? "Landscape" : "Portrait");
}

SIZE sheet_dots(const PaperSettings& s) {
  const Paper& p = paper_of(s.paper);
  SIZE size{p.width, p.height};
  // Landscape A4 comes out as 3508 by 2480.
  if (s.orientation == DMORIENT_LANDSCAPE) std::swap(size.cx, size.cy);
  return size;
}

}  // namespace kordin::gdi
