// The code pages of table text: which one a table names (its language-driver byte, or a .cpg
// file beside it), and text decoded from it to UTF-8 as the bulk read decodes it and encoded
// back (the library holds the tables).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kordin_tool {

struct CodePage {
  int number;        // 437, 1252 ... ; kUtf8 for UTF-8
  const char* name;  // "DOS Cyrillic"
};

constexpr int kUtf8 = 65001;

// The single-byte code pages, by number.
const std::vector<CodePage>& single_byte_code_pages();

// The code page of a number (UTF-8 included); null when the tool does not know it.
const CodePage* code_page_by_number(int number);

// The code page a name stands for, as .cpg files and users write them: "866", "cp866",
// "IBM866", "windows-1251", "ANSI 1251", "OEM 866", "UTF-8", "ISO-8859-1", "latin1" (any
// case); null when none.
const CodePage* code_page_by_name(std::string_view name);

// The code page a table's language-driver byte (header byte 29) names; 0 for none or one
// the tool does not know.
int code_page_of_driver(uint8_t driver);

// Table text as UTF-8. Without a code page (the table names none) text that is valid UTF-8
// stays so and anything else is read as Windows-1252, the engine's own character set.
std::string decode(std::string_view bytes, const CodePage* page);

// UTF-8 text in the table's code page; characters the code page lacks become '?'.
std::string encode(std::string_view utf8, const CodePage* page);

}  // namespace kordin_tool
