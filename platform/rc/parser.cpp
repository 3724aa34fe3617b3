/*
 * Walks the token list once from front to back and builds a ResourceScript. The cursor functions
 * look at or consume the current token, the value functions read numbers, styles and ids through
 * them, and the statement functions build on both. An accept function leaves the cursor alone when
 * it does not match, while an expect function throws ScriptFault. Results gather in script_, which
 * parse() hands over at the end.
 */
#include "platform/rc/parser.h"

#include "platform/rc/constants.h"

namespace kordin::rc {
namespace {

// Options of the old memory manager: accepted after a resource type and ignored.
constexpr std::string_view kMemoryOptions[] = {"PRELOAD",    "LOADONCALL", "FIXED",
                                               "MOVEABLE",   "DISCARDABLE", "PURE",
                                               "IMPURE",     "SHARED",      "NONSHARED"};

}  // namespace

// The list must end with a kEnd token, because peek() falls back on the last one. The reader is
// held by reference and must outlive the parser.
ScriptParser::ScriptParser(std::vector<Token> tokens, const ScriptFileReader& read_file)
    : tokens_(std::move(tokens)), read_file_(read_file) {}

ResourceScript ScriptParser::parse() {
  while (peek().kind != TokenKind::kEnd) statement();
  return std::move(script_);
}

// ---- token cursor ----

const Token& ScriptParser::peek(std::size_t ahead) const {
  const std::size_t at = pos_ + ahead;
  return at < tokens_.size() ? tokens_[at] : tokens_.back();
}

// Never moves past the last token. The returned reference points into tokens_, so it stays good
// after the cursor has moved.
const Token& ScriptParser::next() {
  const Token& token = peek();
  if (pos_ + 1 < tokens_.size()) ++pos_;
  return token;
}

// Reports the line of the current token, so a caller must fail before consuming the token at
// fault.
void ScriptParser::fail(const std::string& message) const {
  throw ScriptFault(peek().line, message);
}

void ScriptParser::fail_expected(const std::string& what) const {
  fail("expected " + what + ", found " + describe(peek()));
}

bool ScriptParser::accept_name(std::string_view name) {
  if (!peek().is_name(name)) return false;
  next();
  return true;
}

void ScriptParser::expect_name(std::string_view name) {
  if (!accept_name(name)) fail_expected(std::string(name));
}

bool ScriptParser::accept_punct(char c) {
  if (!peek().is_punct(c)) return false;
  next();
  return true;
}

void ScriptParser::expect_punct(char c) {
  if (!accept_punct(c)) fail_expected(std::string("'") + c + "'");
}

bool ScriptParser::at_begin() const { return peek().is_name("BEGIN") || peek().is_punct('{'); }

void ScriptParser::expect_begin() {
  if (!at_begin()) fail_expected("BEGIN");
  next();
}

bool ScriptParser::accept_end() { return accept_name("END") || accept_punct('}'); }

// One string, or several side by side, which join into one.
std::string ScriptParser::expect_string() {
  if (peek().kind != TokenKind::kString) fail_expected("a string");
  std::string text = next().text;
  while (peek().kind == TokenKind::kString) text += next().text;
  return text;
}

// ---- values ----

// expression: ['NOT'] sum { '|' ['NOT'] sum }. Starting from `base`, each term is or-ed in,
// or with NOT cleared, so a control's default style can be amended: "NOT WS_GROUP | WS_BORDER".
std::int64_t ScriptParser::expression(std::int64_t base) {
  // With base 0x30, "NOT 0x10 | 0x04" first gives 0x20 and then 0x24.
  std::int64_t value = base;
  do {
    const bool clear = accept_name("NOT");
    const std::int64_t term = sum();
    value = clear ? (value & ~term) : (value | term);
  } while (accept_punct('|'));
  return value;
}

// The three operators rank equally and apply from left to right: "1 & 3 + 4" is 1, then 5, where C
// would give 1.
std::int64_t ScriptParser::sum() {
  std::int64_t value = unary();
  for (;;) {
    if (accept_punct('+')) value += unary();
    else if (accept_punct('-')) value -= unary();
    else if (accept_punct('&')) value &= unary();
    else return value;
    if (value > 0xFFFFFFFFLL || value < -0x80000000LL) fail("value out of range");
  }
}

std::int64_t ScriptParser::unary() {
  // Cut to 32 bits so that ~1 is 0xFFFFFFFE, not the negative 64-bit value -2.
  if (accept_punct('~')) return ~unary() & 0xFFFFFFFFLL;
  if (accept_punct('-')) return -unary();
  if (accept_punct('(')) {
    // Starts again from 0, so a NOT in parentheses clears nothing in the outer value.
    const std::int64_t value = expression();
    expect_punct(')');
    return value;
  }
  const Token& token = peek();
  if (token.kind == TokenKind::kNumber) return next().value;
  if (token.kind == TokenKind::kName) {
    const auto value = script_constant(token.text);
    if (!value) fail("unknown constant " + token.text);
    next();
    return *value;
  }
  fail_expected("a number");
}

std::int64_t ScriptParser::expression_in(std::int64_t low, std::int64_t high, const char* what) {
  // Taken first, as the expression may run on to later lines.
  const int line = peek().line;
  const std::int64_t value = expression();
  if (value < low || value > high) {
    throw ScriptFault(line, std::string(what) + " " + std::to_string(value) + " out of range");
  }
  return value;
}

int ScriptParser::coordinate() {
  return static_cast<int>(expression_in(-32768, 32767, "coordinate"));
}

// Control ids are 16-bit; -1 (IDC_STATIC) is 0xFFFF.
UINT ScriptParser::control_id() {
  return static_cast<UINT>(expression_in(-32768, 65535, "id") & 0xFFFF);
}

DWORD ScriptParser::style(DWORD base) {
  const int line = peek().line;
  const std::int64_t value = expression(base);
  if (value < -0x80000000LL || value > 0xFFFFFFFFLL) throw ScriptFault(line, "style out of range");
  return static_cast<DWORD>(value & 0xFFFFFFFFLL);
}

ResourceId ScriptParser::resource_id() {
  const Token& token = peek();
  if (token.kind == TokenKind::kNumber) {
    if (token.value > 0xFFFF) fail("resource number " + std::to_string(token.value) + " above 65535");
    return resource_number(next().value);
  }
  if (token.kind == TokenKind::kName) return resource_name(next().text);
  // A string such as "#12" comes back as the number 12.
  if (token.kind == TokenKind::kString) return resource_name(next().text);
  fail_expected("a resource name or number");
}

void ScriptParser::skip_memory_options() {
  // Repeats until a whole pass matches nothing, since the options may come in an order other than
  // the table's.
  for (bool more = true; more;) {
    more = false;
    for (std::string_view option : kMemoryOptions) {
      if (accept_name(option)) more = true;
    }
  }
}

void ScriptParser::check_unique(std::map<ResourceId, int>& seen, const ResourceId& id,
                                const char* type, int line) const {
  // emplace() leaves an existing entry as it is, so at->second is the line of the first
  // definition.
  const auto [at, added] = seen.emplace(id, line);
  if (!added) {
    throw ScriptFault(line, std::string(type) + " " + id.to_string() +
                                " is defined twice (first at line " +
                                std::to_string(at->second) + ")");
  }
}

}  // namespace kordin::rc
