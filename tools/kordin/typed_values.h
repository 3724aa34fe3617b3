// A value typed on the command line checked against the field it goes into: a real calendar
// date (ISO or CCYYMMDD), a number that fits the width and decimals, a logical word, text that
// fits; the bytes to store, or the reason it is refused naming the field, its type and width.
#pragma once

#include <string>

#include "table_facts.h"

namespace kordin_tool {

struct TypedValue {
  enum Kind { kText, kNumber, kBlank } kind = kText;
  std::string text;    // kText: the bytes for the field, in the table's code page
  double number = 0;   // kNumber
};

// Checks `typed` for `field`; false with `why` set when it does not fit. `truncate` cuts text
// that is too long instead of refusing it.
bool check_typed_value(const TableField& field, const CodePage* page, const std::string& typed,
                       bool truncate, TypedValue& value, std::string& why);

// "NAME (C 20)", "BALANCE (N 10.2)": a field as messages name it.
std::string field_title(const TableField& field);

}  // namespace kordin_tool
