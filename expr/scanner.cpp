/*
 * Reads names and words from zero-terminated expression text for the compiler, folding case
 * through one ANSI helper so that matching needs only upper-case spellings.
 */
#include "expr/scanner.h"

#include "platform/kernel/charset.h"

namespace kordin::expr {
namespace {

constexpr size_t kTokenLength = 19;

char upper(char c) {
  return static_cast<char>(kernel::ansi_upper(static_cast<unsigned char>(c)));
}

}  // namespace

size_t identifier_length(const char* at) {
  size_t length = 0;
  while (is_identifier_char(at[length])) ++length;
  return length;
}

std::string upper_token(const char* at) {
  std::string token;
  // Only a space or the end stops the copy, so punctuation and what follows stay in: ".t.+x y"
  // gives ".T.+X".
  for (size_t i = 0; i < kTokenLength && at[i] != '\0' && at[i] != ' '; ++i) {
    token += upper(at[i]);
  }
  return token;
}

std::string upper_name(std::string_view text) {
  std::string name;
  for (size_t i = 0; i < kTokenLength && i < text.size(); ++i) name += upper(text[i]);
  return name;
}

bool begins_with_word(const char* at, std::string_view word) {
  for (size_t i = 0; i < word.size(); ++i) {
    if (at[i] == '\0' || upper(at[i]) != word[i]) return false;
  }
  return true;
}

}  // namespace kordin::expr
