// The code page a table's language-driver byte (header byte 29) names.
#pragma once

#include <cstdint>

namespace kordin::bulk {

// The code page number, or 0 when the byte names none the platform knows.
int code_page_of_driver(uint8_t driver);

}  // namespace kordin::bulk
