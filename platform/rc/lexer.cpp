/*
 * Turns the script text into a flat list of tokens in one forward pass. run() alternates between
 * skipping blanks and comments and reading one token, whose first character decides which reader
 * takes it. The readers share the position pos_ and the line counter line_, and each leaves pos_
 * just behind what it consumed. Malformed input ends the pass with a ScriptFault, so no partial
 * list comes back. tokenize_script() wraps this for the parser, and describe() words a token for
 * error messages.
 */
#include "platform/rc/lexer.h"

#include "platform/kernel/charset.h"

#include <cctype>

namespace kordin::rc {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kPunctuation = ",|{}()+-~&";

bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Value of a hex digit, 0 to 15, or -1. number() uses it for decimal digits too and stops at
// values not below its base.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Length of the UTF-8 sequence starting at text[0], or 0 when it is not well formed.
std::size_t utf8_length(std::string_view text) {
  // Bytes 0x80 to 0xC1 cannot start a sequence: they are continuation bytes or would encode ASCII
  // in two bytes. From 0xF5 on the code point would pass U+10FFFF. The text must not be empty.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3
                     : lead < 0xF5 ? 4 : 0;
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {
    if (text_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
  }

  std::vector<Token> run() {
    std::vector<Token> tokens;
    while (skip_space_and_comments()) tokens.push_back(next_token());
    tokens.push_back(Token{TokenKind::kEnd, {}, 0, line_});
    return tokens;
  }

 private:
  [[noreturn]] void fail(const std::string& message) const { throw ScriptFault(line_, message); }

  // Reads '\0' past the end, so lookahead needs no bounds check; loops that would run on over '\0'
  // test at_end() as well.
  char peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  bool at_end() const { return pos_ >= text_.size(); }

  // Skips blanks, line ends and comments; false at the end of the text.
  bool skip_space_and_comments() {
    while (!at_end()) {
      const char c = peek();
      if (c == '\n') {
        ++line_;
        ++pos_;
        line_start_ = true;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (c == '/' && peek(1) == '/') {
        while (!at_end() && peek() != '\n') ++pos_;
      } else if (c == '/' && peek(1) == '*') {
        skip_block_comment();
      } else if (c == '#' && line_start_) {
        // line_start_ survives blanks and comments, so an indented '#' is caught too. A '#' after
        // a token on the same line is reported as an unexpected character instead.
        fail("preprocessor directives are not supported");
      } else {
        line_start_ = false;
        return true;
      }
    }
    return false;
  }

  void skip_block_comment() {
    const int first_line = line_;
    pos_ += 2;
    while (!(peek() == '*' && peek(1) == '/')) {
      // The end has to be tested inside the loop, as peek() returns '\0' there and the closing
      // pair would never match. The fault names the line where the comment began.
      if (at_end()) throw ScriptFault(first_line, "unterminated comment");
      if (peek() == '\n') ++line_;
      ++pos_;
    }
    pos_ += 2;
  }

  Token next_token() {
    const char c = peek();
    // Tested before names, or the L would become a name token of its own.
    if ((c == 'L' || c == 'l') && peek(1) == '"') {
      ++pos_;  // a wide-string prefix changes nothing here: all text is UTF-8
      return string_literal();
    }
    if (c == '"') return string_literal();
    if (c == '\'') return hex_data();
    if (std::isdigit(static_cast<unsigned char>(c))) return number();
    if (is_name_start(c)) return name();
    if (kPunctuation.find(c) != std::string_view::npos) {
      ++pos_;
      return Token{TokenKind::kPunct, std::string(1, c), 0, line_};
    }
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
      fail("unexpected character code " + std::to_string(static_cast<unsigned char>(c)));
    }
    fail(std::string("unexpected character '") + c + "'");
  }

  Token name() {
    Token token{TokenKind::kName, {}, 0, line_};
    while (is_name_char(peek())) {
      token.text += static_cast<char>(std::toupper(static_cast<unsigned char>(peek())));
      ++pos_;
    }
    return token;
  }

  Token number() {
    Token token{TokenKind::kNumber, {}, 0, line_};
    const bool hex = peek() == '0' && (peek(1) == 'x' || peek(1) == 'X');
    if (hex) pos_ += 2;
    const std::uint64_t base = hex ? 16 : 10;
    std::uint64_t value = 0;
    int digits = 0;
    for (;; ++pos_, ++digits) {
      // In "12a" the 'a' gives 10, which is not below the base, so the digits stop there and the
      // check after the suffixes rejects it. A leading 0 does not mean octal: "010" is 10.
      const int digit = hex_digit(peek());
      if (digit < 0 || static_cast<std::uint64_t>(digit) >= base) break;
      value = value * base + static_cast<std::uint64_t>(digit);
      if (value > 0xFFFFFFFFu) fail("number too large");
    }
    if (hex && digits == 0) fail("hexadecimal number without digits");
    while (peek() == 'L' || peek() == 'l' || peek() == 'U' || peek() == 'u') ++pos_;
    if (is_name_char(peek())) fail(std::string("unexpected '") + peek() + "' in a number");
    token.value = static_cast<std::uint32_t>(value);
    return token;
  }

  Token string_literal() {
    Token token{TokenKind::kString, {}, 0, line_};
    ++pos_;  // opening quote
    for (;;) {
      if (at_end() || peek() == '\n') fail("unterminated string");
      const char c = peek();
      if (c == '"') {
        // Two literals with nothing between them, "a""b", therefore read as one text a"b; the
        // parser joins them only when a blank or comment separates them.
        if (peek(1) != '"') break;
        token.text += '"';  // "" is a quote inside the text
        pos_ += 2;
      } else if (c == '\\') {
        escape(token.text);
      } else {
        const std::size_t length = utf8_length(text_.substr(pos_));
        if (length == 0) fail("string is not valid UTF-8");
        token.text.append(text_.substr(pos_, length));
        pos_ += length;
      }
    }
    ++pos_;  // closing quote
    return token;
  }

  // One backslash escape. Numeric escapes name a Windows-1252 character, the character set
  // the texts are loaded in.
  void escape(std::string& out) {
    ++pos_;
    const char c = peek();
    switch (c) {
      case 'n': out += '\n'; ++pos_; return;
      case 't': out += '\t'; ++pos_; return;
      case 'r': out += '\r'; ++pos_; return;
      case 'a': out += '\x08'; ++pos_; return;  // right-aligns the rest of a menu text
      case '\\': out += '\\'; ++pos_; return;
      case '"': out += '"'; ++pos_; return;
      case '\'': out += '\''; ++pos_; return;
      default: break;
    }
    unsigned value = 0;
    if (c == 'x' || c == 'X') {
      ++pos_;
      int digits = 0;
      // At most two digits are taken, so "\x41B" is 0x41 followed by a plain B.
      for (; digits < 2 && hex_digit(peek()) >= 0; ++digits, ++pos_) {
        value = value * 16 + static_cast<unsigned>(hex_digit(peek()));
      }
      if (digits == 0) fail("\\x without hexadecimal digits");
    } else if (c >= '0' && c <= '7') {
      for (int digits = 0; digits < 3 && peek() >= '0' && peek() <= '7'; ++digits, ++pos_) {
        value = value * 8 + static_cast<unsigned>(peek() - '0');
      }
      // Three octal digits can reach 511: "\377" gives 255, while "\400" gives 256 and does not
      // fit a byte.
      if (value > 0xFF) fail("octal escape above \\377");
    } else {
      fail(std::string("unknown escape \\") + c);
    }
    // A raw byte above 0x7F would break the UTF-8 of the text, so it is converted before being
    // appended.
    out += kernel::ansi_to_utf8(std::string(1, static_cast<char>(value)));
  }

  Token hex_data() {
    Token token{TokenKind::kHexData, {}, 0, line_};
    ++pos_;
    // The first digit of a pair waiting for its second, or -1. Blanks may even split a pair: '4 1'
    // gives 4 * 16 + 1 = 65.
    int high = -1;
    for (; peek() != '\''; ++pos_) {
      // The line end must be caught before the blank test, which would skip it.
      if (at_end() || peek() == '\n') fail("unterminated hex data");
      if (std::isspace(static_cast<unsigned char>(peek()))) continue;
      const int digit = hex_digit(peek());
      if (digit < 0) fail(std::string("'") + peek() + "' in hex data");
      if (high < 0) {
        high = digit;
      } else {
        token.text += static_cast<char>(high * 16 + digit);
        high = -1;
      }
    }
    if (high >= 0) fail("hex data with an odd number of digits");
    ++pos_;
    return token;
  }

  // Only viewed, so the text must outlive the Lexer; the tokens hold copies.
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool line_start_ = true;
};

}  // namespace

std::vector<Token> tokenize_script(std::string_view text) { return Lexer(text).run(); }

std::string describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::kName: return "'" + token.text + "'";
    case TokenKind::kNumber: return "number " + std::to_string(token.value);
    case TokenKind::kString: return "string \"" + token.text + "\"";
    case TokenKind::kHexData: return "hex data";
    case TokenKind::kPunct: return "'" + token.text + "'";
    case TokenKind::kEnd: return "end of script";
  }
  return "?";
}

}  // namespace kordin::rc
