// Laying memo text out for callers: soft returns and word wrap.
#pragma once

#include <string>

namespace kordin::memo {

// Replaces each soft return (0x8D 0x0A, left by other editors at automatic line breaks) by a
// single blank; the text shrinks by one byte per pair.
void replace_soft_returns(std::string& text);

// Line widths up to this leave the text as it is.
constexpr int kNoWrapWidth = 9;

// The text broken into lines of `width` characters. A line ends at a carriage return (it keeps
// its own line end), else after `width` characters at the last blank (left out) or at a line
// feed or blank just past the width; a word longer than the width fills width + 1 characters.
// Every line but the last, and those with their own line end, get a CR LF.
std::string word_wrap(const std::string& text, int width);

}  // namespace kordin::memo
