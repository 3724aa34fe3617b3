// Character sets: ANSI is Windows-1252, OEM is code page 437 (850 when section "kordin" key
// "oemcodepage" of the profile says 850). Text crossing to fonts, terminals or the system
// clipboard is UTF-8.
//
// ANSI and OEM text convert through Unicode: a character both pages have keeps its meaning; one
// the target page lacks becomes an ASCII look-alike (an accented letter its base letter, a box
// line '-', '|' or '+', a curly quote a straight one), else '?'. ASCII (0x00..0x7F) is the same
// in every page and never changes.
#pragma once

#include "kordin_win_kernel.h"
#include <string>
#include <string_view>

namespace kordin::kernel {

// Upper and lower case of one Windows-1252 character.
unsigned char ansi_upper(unsigned char c);
unsigned char ansi_lower(unsigned char c);

// The OEM code page now in use: 437 or 850, read from the profile at first use.
int oem_code_page();
// Reads the profile's choice again (after a test or a setup program changed it).
void reload_oem_code_page();

// Windows-1252 text to UTF-8 and back (characters without a 1252 form become '?').
std::string ansi_to_utf8(std::string_view ansi);
std::string utf8_to_ansi(std::string_view utf8);

}  // namespace kordin::kernel
