// Printing a popup browse's table: a page header with the window's title, the page number and
// the date, the column headings, then one record to a line from the table's current record,
// each column at the start the browse window gives it, as many lines as the printer's page
// holds.
#pragma once

#include <string>

#include "kordin_types.h"
#include "platform/kernel/dos_services.h"

namespace kordin::print {

// Prints the table of browse window `window` on the default printer (nothing without one).
void print_browse_table(HINSTANCE instance, HWND window);

// "Www Mmm dd hh:mm:ss yyyy": English day and month names, the day in two places.
std::string print_time_text(const kernel::LocalTime& time);

// The page header of a language index with its page number (": Page 2").
std::string page_header_text(int language, unsigned page);

}  // namespace kordin::print
