/*
 * Measures UTF-8 text in terminal columns rather than bytes, and escapes, cuts and pads it to
 * match. The public functions walk the text through next_code_point, which steps at least one byte
 * even on malformed input, so the loops end. Text should go through escape_controls before it is
 * measured or fitted, because a control character counts as one column whatever the terminal does
 * with it.
 */
#include "terminal_text.h"

#include <cstdio>

namespace kordin_tool {

namespace {

constexpr char kEllipsis[] = "\xE2\x80\xA6";  // …

// The code point at `at` and its length; a stray byte stands for itself.
char32_t next_code_point(std::string_view text, size_t at, size_t& length) {
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // A sequence cut off by the end of the text is taken as a single byte, so nothing past the end
  // is read.
  if (at + length > text.size()) length = 1;
  if (length == 1) return lead;
  // The mask keeps the lead byte's payload bits, and each later byte adds six. For E2 80 A6 the
  // mask is 0x0F, leaving 2, and the result is 0x2026.
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) c = (c << 6) | (byte(at + i) & 0x3F);
  return c;
}

bool combining(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200B || c == 0x200D;
}

bool wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

// Marks drawn over the character before them take no column of their own.
size_t columns_of(char32_t c) { return combining(c) ? 0 : wide(c) ? 2 : 1; }

}  // namespace

std::string escape_controls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    size_t length = 0;
    const char32_t c = next_code_point(utf8, i, length);
    char escaped[8] = {};
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
      out += escaped;
    } else if (c >= 0x80 && c < 0xA0) {
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out.append(utf8.substr(i, length));
    }
    i += length;
  }
  return out;
}

size_t display_width(std::string_view utf8) {
  size_t width = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t length = 0;
    width += columns_of(next_code_point(utf8, i, length));
    i += length;
  }
  return width;
}

std::string fit(std::string_view utf8, size_t width, bool right_aligned) {
  size_t used = display_width(utf8);
  std::string text(utf8);
  // One column is kept for the ellipsis: "abcdef" in 4 becomes "abc…". A character two columns
  // wide is not split, so three of them in 4 give one, the ellipsis and one space of padding.
  if (used > width) {
    text.clear();
    used = 0;
    // The test for zero width keeps width - 1 from wrapping round.
    for (size_t i = 0; i < utf8.size() && width > 0;) {
      size_t length = 0;
      const size_t columns = columns_of(next_code_point(utf8, i, length));
      if (used + columns > width - 1) break;
      text.append(utf8.substr(i, length));
      used += columns;
      i += length;
    }
    if (width > 0) {
      text += kEllipsis;
      ++used;
    }
  }
  // `used` is at most `width` by now, so the difference cannot wrap and the result fills the width
  // exactly.
  const std::string padding(width - used, ' ');
  return right_aligned ? padding + text : text + padding;
}

}  // namespace kordin_tool
