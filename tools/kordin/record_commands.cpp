// kordin get FILE RECNO FIELD and kordin set FILE RECNO FIELD VALUE: one field of one record.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "code_pages.h"
#include "command.h"
#include "field_values.h"
#include "session.h"
#include "table_facts.h"

namespace kordin_tool {

namespace {

// Opens the table (read-only unless `writing`) and goes to the record; false after printing
// the engine's error.
bool open_at(const Invocation& invocation, int32_t number, bool writing, TableFacts& facts) {
  if (!open_table_with_facts(invocation.at(0), invocation.value("encoding"), writing, facts)) return false;
  if (KDGO(number) && KDRECNO() == number) return true;
  if (!print_engine_error()) std::fprintf(stderr, "kordin: no record %d\n", number);
  KDCLOSE();
  return false;
}

const TableField* field_named(const TableFacts& facts, const std::string& name) {
  for (const TableField& field : facts.fields) {
    if (field.engine_name.size() == name.size() &&
        std::equal(name.begin(), name.end(), field.engine_name.begin(),
                   [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; })) {
      return &field;
    }
  }
  return nullptr;
}

// Replaces the field: a number goes into an N field right-aligned with its decimals, any
// other value as text in the table's code page. False after the engine reported why not (or
// the number was no number).
bool replace_field(const std::string& field, const std::string& value, const TableFacts& facts) {
  if (text_of(KDFIELDTYPE(field.c_str())) != "N") {
    return KDREPLSTRING(field.c_str(), encode(value, facts.page).c_str()) != 0;
  }
  char* end = nullptr;
  const double number = std::strtod(value.c_str(), &end);
  if (value.empty() || !end || *end != '\0') {
    std::fprintf(stderr, "kordin: %s is not a number\n", value.c_str());
    return false;
  }
  return KDREPLDOUBLE(field.c_str(), &number) != 0;
}

}  // namespace

int run_get(const Invocation& invocation) {
  const int32_t number = record_number_argument(invocation.at(1));
  if (number == 0) return 2;
  TableFacts facts;
  if (!open_at(invocation, number, false, facts)) return 1;
  const TableField* field = field_named(facts, invocation.at(2));
  if (field == nullptr) {
    // A name the engine resolves itself (ALIAS.FIELD), or its error for one it does not have.
    const std::string text = text_of(KDFIELDTRIM(invocation.at(2).c_str()));
    KDCLOSE();
    if (print_engine_error()) return 1;
    std::printf("%s\n", decode(text, facts.page).c_str());
    return 0;
  }
  std::string record(static_cast<size_t>(KDRECSIZE()), ' ');
  KDRECORD(record.data());
  const Value value = field_value(facts, *field, record);
  KDCLOSE();
  if (print_engine_error() || memo_errors_seen()) return 1;
  std::printf("%s\n", value.text.c_str());
  return 0;
}

int run_set(const Invocation& invocation) {
  const int32_t number = record_number_argument(invocation.at(1));
  if (number == 0) return 2;
  TableFacts facts;
  if (!open_at(invocation, number, true, facts)) return 1;
  const bool replaced = replace_field(invocation.at(2), invocation.at(3), facts);
  const bool written = replaced && KDWRITE() != 0;
  const bool closed = KDCLOSE() != 0;
  if (print_engine_error() || !written || !closed) return 1;
  return 0;
}

}  // namespace kordin_tool
