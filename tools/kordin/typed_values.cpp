#include "typed_values.h"

#include <cctype>

#include "code_pages.h"
#include "index_access.h"

namespace kordin_tool {

namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A number typed as sign, whole digits and decimals, without leading zeros ("-0" is 0).
struct TypedNumber {
  bool negative = false;
  std::string whole, fraction;
};

TypedNumber parts_of(const std::string& typed) {
  TypedNumber number;
  const size_t start = typed[0] == '-' || typed[0] == '+' ? 1 : 0;
  const size_t point = typed.find('.');
  number.whole = typed.substr(start, point == std::string::npos ? std::string::npos : point - start);
  number.fraction = point == std::string::npos ? std::string() : typed.substr(point + 1);
  while (number.whole.size() > 1 && number.whole[0] == '0') number.whole.erase(0, 1);
  if (number.whole.empty()) number.whole = "0";
  while (!number.fraction.empty() && number.fraction.back() == '0') number.fraction.pop_back();
  number.negative = typed[0] == '-' && (number.whole != "0" || !number.fraction.empty());
  return number;
}

// The number as the field stores it, right-aligned in its width with its decimals, or empty
// with `why` set when it does not fit. The digits are laid out as typed (no double in between
// to round a long number).
std::string number_layout(const TableField& field, const std::string& typed, std::string& why) {
  const TypedNumber number = parts_of(typed);
  if (number.fraction.size() > static_cast<size_t>(field.decimals)) {
    why = typed + " has more decimals than " + field_title(field) + " keeps";
    return {};
  }
  std::string text = (number.negative ? "-" : "") + number.whole;
  if (field.decimals > 0) text += "." + number.fraction + std::string(field.decimals - number.fraction.size(), '0');
  if (text.size() > static_cast<size_t>(field.length)) {
    why = typed + " does not fit " + field_title(field);
    return {};
  }
  return std::string(static_cast<size_t>(field.length) - text.size(), ' ') + text;
}

}  // namespace

bool stores_exactly(const std::string& typed, const CodePage* page, std::string& why) {
  constexpr int kEngineCharacterSet = 1252;  // for a table that names no code page
  const CodePage* stored_in = page ? page : code_page_by_number(kEngineCharacterSet);
  if (decode(encode(typed, stored_in), stored_in) == typed) return true;
  why = "'" + typed + "' holds characters that the table's code page (" + std::to_string(stored_in->number) +
        " " + stored_in->name + ") cannot store (--encoding names the table's own, if it is another)";
  return false;
}

std::string field_title(const TableField& field) {
  std::string title = field.name + " (" + field.type + " " + std::to_string(field.length);
  if (field.decimals > 0 && (field.type == 'N' || field.type == 'F')) title += "." + std::to_string(field.decimals);
  return title + ")";
}

bool check_typed_value(const TableField& field, const CodePage* page, const std::string& typed,
                       bool truncate, TypedValue& value, std::string& why) {
  if (typed.empty() && field.type != 'M') {
    value.kind = TypedValue::kBlank;
    return true;
  }
  switch (field.type) {
    case 'C': {
      if (!stores_exactly(typed, page, why)) {
        why += ", for " + field_title(field);
        return false;
      }
      value.text = encode(typed, page);
      if (value.text.size() > static_cast<size_t>(field.length)) {
        if (!truncate) {
          why = std::to_string(value.text.size()) + " characters do not fit " + field_title(field) +
                " (--truncate cuts them)";
          return false;
        }
        value.text.resize(static_cast<size_t>(field.length));
      }
      return true;
    }
    case 'N':
    case 'F':
      if (!is_decimal_number(typed)) {
        why = "'" + typed + "' is not a number, for " + field_title(field);
        return false;
      }
      value.text = number_layout(field, typed, why);
      return !value.text.empty();
    case 'D':
      value.text = date_as_dtos(typed);
      if (value.text.empty()) {
        why = "'" + typed + "' is not a date (1999-12-31 or 19991231), for " + field_title(field);
        return false;
      }
      return true;
    case 'L': {
      const std::string word = lower(typed);
      if (word == "true" || word == "yes" || word == "t" || word == "y") {
        value.text = "T";
      } else if (word == "false" || word == "no" || word == "f" || word == "n") {
        value.text = "F";
      } else {
        why = "'" + typed + "' is not true/false/yes/no/t/f/y/n, for " + field_title(field);
        return false;
      }
      return true;
    }
    case 'M':
      why = field_title(field) + " is a memo: use kordin memo FILE RECNO " + field.name + " --set TEXT";
      return false;
    default:
      why = field_title(field) + ": the tool does not write this type";
      return false;
  }
}

}  // namespace kordin_tool
