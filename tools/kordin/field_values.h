// A field's value read from the record bytes as people expect to see it: text trimmed and
// decoded, numbers as numbers, dates in ISO form, logicals true or false, memo text inline,
// and Visual FoxPro's binary types (I, Y, T, B, V) decoded; other types as hexadecimal.
#pragma once

#include <string>
#include <string_view>

#include "table_facts.h"

namespace kordin_tool {

enum class ValueKind { kNull, kText, kNumber, kLogical, kDate, kBinary };

struct Value {
  ValueKind kind = ValueKind::kNull;
  std::string text;  // UTF-8; a number as a JSON number; "true"/"false"; an ISO date; hex;
                     // for a null, what people are shown (the stars of an overflow), if any
};

// The field of the current record (`record` holds its bytes, deletion flag first). Memos are
// read through the engine; a memo that cannot be read is null and its error is printed once.
Value field_value(const TableFacts& facts, const TableField& field, std::string_view record);

// The value of a field that is not text (C, V) nor a memo, from its bytes as stored: its kind,
// and its text appended to `text` (for a null, the stars of an overflow, if any).
ValueKind stored_value(const TableFacts& facts, const TableField& field, std::string_view bytes, std::string& text);

// A number field's bytes ("  12.50") as the JSON number 12.50 (".5" as 0.5, "+5" and "5." as
// 5); the stars of a number that did not fit are null with the stars as text; other text that is
// no number (damage) stays text. Appended to `text`.
ValueKind decimal_value(std::string_view stored, std::string& text);

// As decimal_value, with no copy where the stored digits are already the number as written
// (an optional minus, digits without a leading zero but for "0" or "0.5", at most one point
// between digits): `shown` is then a part of `stored`, else the text made in `scratch`. Inline:
// called for every number a listing shows.
inline ValueKind decimal_shown(std::string_view stored, std::string& scratch, std::string_view& shown) {
  size_t begin = 0, end = stored.size();
  while (begin < end && (stored[begin] == ' ' || stored[begin] == '\0')) ++begin;
  while (end > begin && (stored[end - 1] == ' ' || stored[end - 1] == '\0')) --end;
  const std::string_view text = stored.substr(begin, end - begin);
  const size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
  bool plain = text.size() > first && text.back() >= '0' && text.back() <= '9' &&
               (text[first] != '0' || text.size() == first + 1 || text[first + 1] == '.');
  bool point = false;
  for (size_t i = first; plain && i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') continue;
    plain = text[i] == '.' && !point && i > first;
    point = true;
  }
  if (plain) {
    shown = text;
    return ValueKind::kNumber;
  }
  scratch.clear();
  const ValueKind kind = decimal_value(stored, scratch);
  shown = scratch;
  return kind;
}

// A date field's bytes as the ISO date (1999-12-31); blank or zeros null; damage as text.
ValueKind date_value(std::string_view stored, std::string& text);

// True when the type is one field_value shows as hexadecimal, for the note in info.
bool shown_as_hex(const TableFacts& facts, char type);

// True once a memo could not be read (the command then ends with exit code 1).
bool memo_errors_seen();

}  // namespace kordin_tool
