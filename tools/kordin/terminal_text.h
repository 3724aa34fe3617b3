// Text on the terminal: control characters shown escaped, widths counted in the columns a
// terminal gives each character, and values cut or padded to a column.
#pragma once

#include <string>
#include <string_view>

namespace kordin_tool {

// UTF-8 text with control characters escaped: "\n", "\r", "\t", and "\xHH" (C0, DEL) or
// "\u0085" (C1) for the rest.
std::string escape_controls(std::string_view utf8);

// The columns the UTF-8 text takes: combining marks none, East Asian wide characters two.
size_t display_width(std::string_view utf8);

// The text in exactly `width` columns: cut with "…" when wider, padded with blanks on the
// right (on the left when `right_aligned`).
std::string fit(std::string_view utf8, size_t width, bool right_aligned);

}  // namespace kordin_tool
