// Message texts by language: the resource number of a message is its English number plus the
// language's offset, and each language has its own prefixes for error boxes.
#pragma once

#include <string>

namespace kordin::engine {

// The first word of a KDERROR box, and of a KDERRORMSG box (they differ in Dutch only).
const char* error_prefix(int language);
const char* error_message_prefix(int language);

// The text of message `number` in `language`, at most 80 characters; empty when the language
// has no such message.
std::string message_text(int number, int language);

}  // namespace kordin::engine
