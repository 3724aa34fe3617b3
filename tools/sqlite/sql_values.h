// Values between SQL and the fields: dates as ISO text, and a SQL value checked against the
// field it is written to, as the tool's set checks a typed one: a real calendar date (ISO or
// CCYYMMDD), a number that fits the width and decimals, a logical (0/1 or
// true/false/yes/no/t/f/y/n), text that fits. A refusal names the field, its type and width.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <sqlite3ext.h>

#include "engine_calls.h"
#include "tools/kordin/julian_days.h"

namespace kordin_sqlite {

using kordin_tool::iso_date_of_day;

std::string value_text(sqlite3_value* value);

// "1999-12-31" or "19991231", a real calendar date, as "19991231".
std::optional<std::string> iso_date_as_dtos(const std::string& text);

// "NAME (C 20)", "BALANCE (N 10.2)".
std::string field_title(const FieldInfo& field);

// What to write into a field.
struct FieldWrite {
  enum Kind { kBlank, kText, kNumber, kLogical, kDate, kMemo } kind = kBlank;
  std::string text;   // kText and kMemo: bytes in the code page; kDate: DD-MMM-CCYY
  double number = 0;  // kNumber
  bool flag = false;  // kLogical
};

// Checks a SQL value for the field; false with `why` set when it does not fit.
bool check_field_value(const FieldInfo& field, const CodePage* page, sqlite3_value* value,
                       FieldWrite& write, std::string& why);

}  // namespace kordin_sqlite
