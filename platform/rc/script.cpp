/*
 * Runs the lexer and parser over one script and turns a fault into an error value; it also holds
 * the parser's top level and its statements for strings, menus, accelerators and icons.
 * statement() reads a resource's id and type, then hands over to the member for that type, which
 * reads the rest and adds the result to the parser's script_. Duplicates are noticed through maps
 * from id to first line that live as long as the parser.
 */
#include "platform/rc/script.h"

#include "platform/kernel/charset.h"
#include "platform/rc/parser.h"

#include <cctype>
#include <new>

namespace kordin::rc {
namespace {

struct MenuOption {
  std::string_view name;
  UINT flag;
};

constexpr MenuOption kMenuOptions[] = {
    {"CHECKED", kMenuChecked},       {"GRAYED", kMenuGrayed},
    {"HELP", kMenuHelp},             {"INACTIVE", kMenuDisabled},
    {"MENUBARBREAK", kMenuBarBreak}, {"MENUBREAK", kMenuBreak},
};

// Null for a token that is no option; the kind test keeps a quoted "CHECKED" from counting as one.
// Nothing is consumed, so it can also test a lookahead token.
const MenuOption* menu_option(const Token& token) {
  if (token.kind != TokenKind::kName) return nullptr;
  for (const MenuOption& option : kMenuOptions) {
    if (token.text == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

std::string ScriptError::to_string() const {
  return "line " + std::to_string(line) + ": " + message;
}

// Gives a whole script or an error, not both. Only ScriptFault and std::bad_alloc become errors;
// another exception, say from the file reader, passes through.
ScriptParse parse_resource_script(std::string_view text, const ScriptFileReader& read_file) {
  ScriptParse result;
  try {
    result.script = ScriptParser(tokenize_script(text), read_file).parse();
  } catch (const ScriptFault& fault) {
    result.error = ScriptError{fault.line(), fault.what()};
  } catch (const std::bad_alloc&) {
    result.error = ScriptError{0, "out of memory"};
  }
  if (result.error) result.script = ResourceScript{};
  return result;
}

// ---- top level ----

void ScriptParser::statement() {
  const int line = peek().line;
  // STRINGTABLE and LANGUAGE have no id in front, so they are tested before resource_id(), which
  // would take the word as a name.
  if (accept_name("STRINGTABLE")) return string_table();
  if (accept_name("LANGUAGE")) {  // language tags mean nothing here: one script per language
    expression();
    expect_punct(',');
    expression();
    return;
  }
  // resource_id() would accept a string, so it is refused here.
  if (peek().kind == TokenKind::kString) fail_expected("a resource name or number");
  const ResourceId id = resource_id();
  if (accept_name("MENU")) return menu(id, line);
  if (accept_name("DIALOG")) return dialog(id, line);
  if (accept_name("ACCELERATORS")) return accelerators(id, line);
  if (accept_name("ICON")) return icon(id, line);
  if (peek().kind == TokenKind::kName) fail("unknown resource type " + peek().text);
  fail_expected("a resource type");
}

// ---- STRINGTABLE: entries "number [,] string" ----

void ScriptParser::string_table() {
  skip_memory_options();
  expect_begin();
  while (!accept_end()) {
    // next() stays on the last token, so a missing END is reported here; otherwise the message
    // would ask for a number.
    if (peek().kind == TokenKind::kEnd) fail_expected("END");
    const int line = peek().line;
    const UINT id = static_cast<UINT>(expression_in(0, 65535, "string number"));
    // The comma is optional, so the result is ignored.
    accept_punct(',');
    std::string text = expect_string();
    const auto [at, added] = string_lines_.emplace(id, line);
    if (!added) {
      throw ScriptFault(line, "string " + std::to_string(id) + " is defined twice (first at line " +
                                  std::to_string(at->second) + ")");
    }
    script_.strings.emplace(id, std::move(text));
  }
}

// ---- MENU ----

void ScriptParser::menu(const ResourceId& id, int line) {
  check_unique(menu_lines_, id, "MENU", line);
  skip_memory_options();
  MenuTemplate menu;
  menu.id = id;
  menu.line = line;
  menu_items(menu.items);
  script_.menus.push_back(std::move(menu));
}

// BEGIN { MENUITEM text, id [options] | MENUITEM SEPARATOR | POPUP text [options] BEGIN ... END } END
void ScriptParser::menu_items(std::vector<MenuItem>& items) {
  expect_begin();
  while (!accept_end()) {
    MenuItem item;
    if (accept_name("MENUITEM")) {
      if (accept_name("SEPARATOR")) {
        item.flags = kMenuSeparator;
      } else {
        item.text = expect_string();
        expect_punct(',');
        item.id = control_id();
        item.flags = menu_options();
      }
    } else if (accept_name("POPUP")) {
      item.text = expect_string();
      item.flags = kMenuPopup | menu_options();
      menu_items(item.items);
    } else {
      // Also ends the loop when the script stops early, as the end token matches none of the
      // choices.
      fail_expected("MENUITEM, POPUP or END");
    }
    items.push_back(std::move(item));
  }
}

// Options follow a comma or a blank: "GRAYED, CHECKED" or ", GRAYED CHECKED".
UINT ScriptParser::menu_options() {
  UINT flags = 0;
  for (;;) {
    // A comma is consumed only when an option follows it. ", GRAYED CHECKED" passes the comma,
    // adds 0x0001, then 0x0008 without a comma, and returns 0x0009.
    if (peek().is_punct(',') && menu_option(peek(1)) != nullptr) next();
    const MenuOption* option = menu_option(peek());
    if (option == nullptr) break;
    flags |= option->flag;
    next();
  }
  // A comma still here was followed by something that is no option, which peek(1) names.
  if (peek().is_punct(',')) fail("unknown menu option " + describe(peek(1)));
  return flags;
}

// ---- ACCELERATORS ----

void ScriptParser::accelerators(const ResourceId& id, int line) {
  check_unique(accelerator_lines_, id, "ACCELERATORS", line);
  skip_memory_options();
  AcceleratorTable table;
  table.id = id;
  table.line = line;
  expect_begin();
  while (!accept_end()) {
    if (peek().kind == TokenKind::kEnd) fail_expected("END");
    table.entries.push_back(accelerator());
  }
  script_.accelerators.push_back(std::move(table));
}

// event, command [, ASCII | VIRTKEY] [, NOINVERT] [, ALT] [, SHIFT] [, CONTROL]
// The event is a character ("a"), a control character ("^C") or a key code (VK_F1, 65).
Accelerator ScriptParser::accelerator() {
  const int line = peek().line;
  Accelerator entry;
  bool control_form = false;
  bool character = false;
  if (peek().kind == TokenKind::kString) {
    // The tests below count bytes, and an accented letter takes two in UTF-8, so the event is
    // converted first.
    const std::string event = kernel::utf8_to_ansi(expect_string());
    if (event.size() == 2 && event[0] == '^') {
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(event[1])));
      // The range '@' to '_' maps to codes 0 to 31: "^c" is upper-cased to 'C', and 67 - 64 = 3.
      if (letter < '@' || letter > '_') throw ScriptFault(line, "bad control character " + event);
      entry.key = static_cast<WORD>(letter - '@');
      control_form = true;
    } else if (event.size() == 1) {
      entry.key = static_cast<unsigned char>(event[0]);
      character = true;
    } else {
      throw ScriptFault(line, "an accelerator key is one character or ^ and a letter");
    }
  } else {
    entry.key = static_cast<WORD>(expression_in(0, 0xFFFF, "key"));
  }
  expect_punct(',');
  entry.command = static_cast<WORD>(control_id());
  bool ascii = false;
  while (accept_punct(',')) {
    if (accept_name("VIRTKEY")) entry.flags |= kAccelVirtKey;
    else if (accept_name("ASCII")) ascii = true;
    else if (accept_name("NOINVERT")) entry.flags |= kAccelNoInvert;
    else if (accept_name("ALT")) entry.flags |= kAccelAlt;
    else if (accept_name("SHIFT")) entry.flags |= kAccelShift;
    else if (accept_name("CONTROL")) entry.flags |= kAccelControl;
    else fail_expected("an accelerator option");
  }
  // Checked once the loop is done, because the options may come in any order.
  const bool virtkey = (entry.flags & kAccelVirtKey) != 0;
  if (virtkey && ascii) throw ScriptFault(line, "an accelerator is ASCII or VIRTKEY, not both");
  if (virtkey && control_form) throw ScriptFault(line, "\"^\" keys cannot be VIRTKEY");
  // ALT is left out of the test, so it is accepted with character keys as well.
  if (!virtkey && (entry.flags & (kAccelShift | kAccelControl)) != 0) {
    throw ScriptFault(line, "SHIFT and CONTROL need VIRTKEY");
  }
  // A letter named as a virtual key is its upper-case code.
  if (virtkey && character) entry.key = static_cast<WORD>(std::toupper(entry.key));
  return entry;
}

// ---- ICON: name ICON "file" | name ICON BEGIN 'hex data' ... END ----

void ScriptParser::icon(const ResourceId& id, int line) {
  check_unique(icon_lines_, id, "ICON", line);
  skip_memory_options();
  IconResource icon;
  icon.id = id;
  icon.line = line;
  if (at_begin()) {
    next();
    while (!accept_end()) {
      // The end token fails here too, so an unclosed block cannot loop.
      if (peek().kind != TokenKind::kHexData) fail_expected("hex data or END");
      icon.bytes += next().text;
    }
  } else {
    icon.file_name = expect_string();
    std::optional<std::string> bytes;
    // Without a reader, bytes stays empty and the icon is reported as not found.
    if (read_file_) bytes = read_file_(icon.file_name);
    if (!bytes) throw ScriptFault(line, "icon file " + icon.file_name + " not found");
    icon.bytes = std::move(*bytes);
  }
  std::string why;
  // Both forms meet here. The bytes are decoded before the icon is stored, so script_ receives
  // only icons whose images lie inside their data.
  if (!decode_icon_file(icon.bytes, icon.images, why)) {
    throw ScriptFault(line, "icon " + id.to_string() + ": " + why);
  }
  script_.icons.push_back(std::move(icon));
}

}  // namespace kordin::rc
