// The character classes and small reading steps of the expression compiler.
#pragma once

#include <string>
#include <string_view>

namespace kordin::expr {

// Every byte from 1 to 32 (control characters and space) separates tokens.
inline bool is_blank(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool is_identifier_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

inline const char* skip_blanks(const char* at) {
  while (is_blank(*at)) ++at;
  return at;
}

// The characters of an identifier starting at `at`.
size_t identifier_length(const char* at);

// The text at `at` up to the next space or zero byte, at most 19 characters, in ANSI upper
// case: what operators, constants and function names are matched against.
std::string upper_token(const char* at);

// `text` in ANSI upper case, at most 19 characters of it.
std::string upper_name(std::string_view text);

// True when the zero-terminated text at `at` begins with `word` (upper case) without regard
// to case.
bool begins_with_word(const char* at, std::string_view word);

}  // namespace kordin::expr
