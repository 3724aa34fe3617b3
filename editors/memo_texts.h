// The memo editor's own texts in the six languages: the save prompt and the text-file messages.
#pragma once

#include <string>

namespace kordin::editors {

enum class TextFileMessage { kCannotOpen, kTooLarge, kNoMemory, kReplace, kCannotCreate, kShortWrite };

struct Prompt {
  const char* text;
  const char* caption;
};

// The save prompt of a language index (0 English, 3 French ... 7 Spanish), in ANSI.
Prompt save_prompt(int language);
// A text-file message with the file name in place of %s, in ANSI.
std::string text_file_message(int language, TextFileMessage which, const std::string& file);
// The memo menu's resource name for a language.
const char* memo_menu_name(int language);

}  // namespace kordin::editors
