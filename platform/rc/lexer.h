// Tokens of a resource script: names, numbers, string literals, quoted hex data and
// punctuation, each with its line number. Comments (// and /* */) are skipped; preprocessor
// lines are refused, since the scripts use named constants from a built-in table instead.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kordin::rc {

// A fault in a script, at a line. Thrown inside the parser only; parse_resource_script turns
// it into a ScriptError.
class ScriptFault : public std::runtime_error {
 public:
  ScriptFault(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

enum class TokenKind { kName, kNumber, kString, kHexData, kPunct, kEnd };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;     // kName: upper-cased name; kString: UTF-8 text; kHexData: bytes;
                        // kPunct: the character
  std::uint32_t value = 0;  // kNumber
  int line = 0;

  bool is_name(std::string_view name) const { return kind == TokenKind::kName && text == name; }
  bool is_punct(char c) const { return kind == TokenKind::kPunct && text[0] == c; }
};

// The tokens of `text`, ending with one kEnd token. Throws ScriptFault.
std::vector<Token> tokenize_script(std::string_view text);

// How a token reads in a message: "name X", "\"text\"", "',' " ...
std::string describe(const Token& token);

}  // namespace kordin::rc
