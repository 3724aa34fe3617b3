// Character sets: ANSI is Windows-1252, OEM is code page 437 (850 when section "kordin" key
// "oemcodepage" of the profile says 850). Text crossing to fonts, terminals or the system
// clipboard is UTF-8.
#pragma once

#include "kordin_win.h"
#include <string>
#include <string_view>

namespace kordin::platform {

// Upper and lower case of one Windows-1252 character.
unsigned char ansi_upper(unsigned char c);
unsigned char ansi_lower(unsigned char c);

// The OEM code page now in use: 437 or 850.
int oem_code_page();

// Windows-1252 text to UTF-8 and back (characters without a 1252 form become '?').
std::string ansi_to_utf8(std::string_view ansi);
std::string utf8_to_ansi(std::string_view utf8);

}  // namespace kordin::platform
