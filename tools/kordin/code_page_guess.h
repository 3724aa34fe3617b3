// The code page of a table that names none, guessed from its text. Only bytes above 0x7F tell
// code pages apart, so text without any is ASCII and needs no guess; text that is valid UTF-8
// throughout, with some characters beyond ASCII, is taken as UTF-8. Otherwise each candidate
// (437, 850, 852, 866, 1250, 1251, 1252) reads every byte above 0x7F as its character and is
// scored:
//   - a letter of the candidate's own languages scores by how common it is in them (é 3, š 3,
//     ř 2, ì 1/2 ...; Russian letters 2, Serbian and Macedonian ones 1/2);
//   - another letter scores 0, a symbol or box-drawing piece -2, a control or unassigned byte -4;
//   - in the Latin pages a letter between two other bytes above 0x7F counts -1 (accented
//     letters stand among ASCII ones; a whole word of them is another script), in the
//     Cyrillic pages a letter beside an ASCII letter counts 0 (words do not mix scripts), and
//     in any page a capital inside a word in small letters counts -2 ("SŃo" is "São").
// The highest total wins; on a tie the earlier of 1252, 437, 850, 1250, 852, 1251, 866.
#pragma once

#include <string_view>
#include <vector>

#include "code_pages.h"

namespace kordin_tool {

struct CodePageGuess {
  const CodePage* page = nullptr;  // null: the text is ASCII
  bool utf8 = false;               // the text is valid UTF-8 with characters beyond ASCII
};

CodePageGuess guess_code_page(const std::vector<std::string_view>& texts);

}  // namespace kordin_tool
