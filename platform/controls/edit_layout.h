// How an EDIT control lays its text out in lines: the breaks of the text ("\r\n", or a lone
// "\n" from a text file), and with a wrap width, word wrapping at the last blank that fits.
// Pure: widths come from a table of character widths, so a layout of 64 KB costs one pass.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace kordin::controls {

// One shown line: the characters [start, end) of the text; the next line begins at `next`
// (after the line break, or at the first character moved down by wrapping).
struct EditLine {
  int start = 0;
  int end = 0;
  int next = 0;
};

using CharWidths = std::array<int, 256>;

// Width of the characters [from, to) of `text`.
int run_width(const CharWidths& widths, std::string_view text, int from, int to);

// The lines of `text`; a wrap width of 0 or less breaks only at line breaks. There is always
// at least one line, and the last line's `next` is the text's length.
std::vector<EditLine> break_lines(std::string_view text, const CharWidths& widths, int wrap_width);

// The index of the line holding character `at` (a position at a line's wrap point belongs to
// the next line, as the caret is drawn there).
int line_of(const std::vector<EditLine>& lines, int at);

// The character of `line` nearest to the pixel offset `x` from the line's start.
int char_at(const CharWidths& widths, std::string_view text, const EditLine& line, int x);

}  // namespace kordin::controls
