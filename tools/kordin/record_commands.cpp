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
#include "index_upkeep.h"
#include "session.h"
#include "table_facts.h"
#include "typed_values.h"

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

// The value checked against its field, the table read only: false after saying why it does
// not go in (nothing is opened for writing then).
bool checked_value(const Invocation& invocation, TypedValue& value) {
  TableFacts facts;
  if (!open_table_with_facts(invocation.at(0), invocation.value("encoding"), false, facts)) return false;
  const TableField* field = field_named(facts, invocation.at(2));
  KDCLOSE();
  // The engine writes no Visual FoxPro table: opening it for writing says so.
  if (facts.foxpro()) return true;
  if (field == nullptr) {
    complain(kBadData, invocation.at(0) + " has no field " + invocation.at(2));
    return false;
  }
  std::string why;
  if (check_typed_value(*field, facts.page, invocation.at(3), invocation.has("truncate"), value, why)) {
    return true;
  }
  complain(kBadData, why);
  return false;
}

bool replace_field(const std::string& name, const TypedValue& value) {
  switch (value.kind) {
    case TypedValue::kNumber:
      return KDREPLDOUBLE(name.c_str(), &value.number) != 0;
    case TypedValue::kBlank:
      return KDREPLSTRING(name.c_str(), "") != 0;
    default:
      return KDREPLSTRING(name.c_str(), value.text.c_str()) != 0;
  }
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
    if (print_engine_error()) {
      complain(kBadData, invocation.at(0) + " has no field " + invocation.at(2));
      return 1;
    }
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
  TypedValue value;
  if (!checked_value(invocation, value)) return 1;
  TableFacts facts;
  if (!open_at(invocation, number, true, facts)) return 1;
  if (!open_kept_indexes(invocation)) {
    KDCLOSEALL();
    return 1;
  }
  const TableField* field = field_named(facts, invocation.at(2));
  const bool replaced = field != nullptr && replace_field(field->engine_name, value);
  const bool written = replaced && KDWRITE() != 0;
  const bool failed = print_engine_error() || !written;
  const bool closed = KDCLOSEALL() != 0;
  if (failed || !closed) {
    print_engine_error();
    explain_busy(invocation.at(0), number);
    return 1;
  }
  warn_of_stale_indexes(invocation.at(0), invocation, true);
  return 0;
}

}  // namespace kordin_tool
