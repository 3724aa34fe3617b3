// The parser behind parse_resource_script: a token cursor, numeric expressions and one member
// function per statement. Faults are thrown as ScriptFault and caught by
// parse_resource_script. Dialog statements are in resource_dialog.cpp.
#pragma once

#include "platform/rc/lexer.h"
#include "platform/rc/script.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kordin::rc {

// Good for one parse() call, which moves the result out. The line passed to a statement member is
// that of the statement's first token.
class ScriptParser {
 public:
  ScriptParser(std::vector<Token> tokens, const ScriptFileReader& read_file);
  ResourceScript parse();

 private:
  // ---- token cursor ----
  const Token& peek(std::size_t ahead = 0) const;
  const Token& next();
  [[noreturn]] void fail(const std::string& message) const;
  [[noreturn]] void fail_expected(const std::string& what) const;
  bool accept_name(std::string_view name);
  void expect_name(std::string_view name);
  bool accept_punct(char c);
  void expect_punct(char c);
  bool at_begin() const;
  void expect_begin();
  // Either END or } closes a block, whichever of BEGIN and { opened it.
  bool accept_end();
  std::string expect_string();

  // ---- values ----
  std::int64_t expression(std::int64_t base = 0);
  std::int64_t sum();
  std::int64_t unary();
  std::int64_t expression_in(std::int64_t low, std::int64_t high, const char* what);
  int coordinate();
  UINT control_id();
  DWORD style(DWORD base);
  ResourceId resource_id();
  void skip_memory_options();
  void check_unique(std::map<ResourceId, int>& seen, const ResourceId& id, const char* type,
                    int line) const;

  // ---- statements ----
  void statement();
  void string_table();
  void menu(const ResourceId& id, int line);
  // Calls itself for each POPUP, so menus nest as deep as the script does.
  void menu_items(std::vector<MenuItem>& items);
  UINT menu_options();
  void dialog(const ResourceId& id, int line);
  void dialog_options(DialogTemplate& dialog);
  DialogControl dialog_control();
  DialogControl generic_control();
  void control_frame(DialogControl& control, DWORD base_style, bool size_optional);
  void accelerators(const ResourceId& id, int line);
  Accelerator accelerator();
  void icon(const ResourceId& id, int line);

  // Must not change while parsing, because peek() and next() return references into it.
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  // Borrowed from the caller. It may be empty, in which case an icon file counts as not found.
  const ScriptFileReader& read_file_;
  ResourceScript script_;
  // Line of each string number's first definition, kept across STRINGTABLE blocks so a repeat in a
  // later block is caught.
  std::map<UINT, int> string_lines_;
  // One map per resource type, so a menu and an icon may share an id.
  std::map<ResourceId, int> menu_lines_, dialog_lines_, accelerator_lines_, icon_lines_;
};

}  // namespace kordin::rc
