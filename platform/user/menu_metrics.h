// How menu texts measure: the system font, '&' marks left out.
#pragma once

#include <string>

namespace kordin::user {

// The width of an item text in the system font (a '\t' and what follows it not counted).
int menu_text_width(const std::string& text);
// The height of a line of the system font.
int menu_font_height();

}  // namespace kordin::user
