// Indexes as the tool opens them: numeric keys on, every refusal named (no such file, not an
// index, an index of another table), what the index is, and a key as the user types it turned
// into the bytes the index holds.
#pragma once

#include <cstdint>
#include <string>

#include "kordin_index_facts.h"

namespace kordin_tool {

struct CodePage;

// Opens the index on the current table: its number, or 0 after saying why not.
int16_t open_index_file(const std::string& name);

// The facts of an open index, with its key expression.
struct IndexInfo {
  KordinIndexFacts facts{};
  std::string key;
};
IndexInfo index_info(int16_t number);

// The seek text for a key typed as its type reads: a number ("5", "-0.5") laid out as the index
// stores it, a date as 1999-12-31 or 19991231, text in the table's code page. False with `why`
// set when the text is no such value.
bool typed_seek_key(const IndexInfo& index, const std::string& typed, const CodePage* page,
                    std::string& key, std::string& why);

// A date typed as CCYY-MM-DD or CCYYMMDD, a real calendar date, as CCYYMMDD; empty when it is
// neither. (Also used to check a value for a date field.)
std::string date_as_dtos(const std::string& typed);

// True when the text is a decimal number: an optional sign, digits, an optional point and
// digits.
bool is_decimal_number(const std::string& text);

}  // namespace kordin_tool
