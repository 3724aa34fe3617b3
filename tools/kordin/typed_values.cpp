#include "typed_values.h"

#include <cctype>
#include <cstdlib>

#include "code_pages.h"
#include "index_access.h"

namespace kordin_tool {

namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The characters the number takes in the field with its decimals: sign, whole digits, point.
bool number_fits(const TableField& field, const std::string& typed, std::string& why) {
  const bool negative = typed[0] == '-';
  const size_t start = typed[0] == '-' || typed[0] == '+' ? 1 : 0;
  const size_t point = typed.find('.');
  std::string whole = typed.substr(start, point == std::string::npos ? std::string::npos : point - start);
  const std::string fraction = point == std::string::npos ? std::string() : typed.substr(point + 1);
  while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
  if (whole.empty()) whole = "0";
  const size_t significant = fraction.find_last_not_of('0') == std::string::npos
                                 ? 0
                                 : fraction.find_last_not_of('0') + 1;
  if (significant > static_cast<size_t>(field.decimals)) {
    why = typed + " has more decimals than " + field_title(field) + " keeps";
    return false;
  }
  const size_t width = (negative ? 1 : 0) + whole.size() + (field.decimals > 0 ? 1 + field.decimals : 0);
  if (width > static_cast<size_t>(field.length)) {
    why = typed + " does not fit " + field_title(field);
    return false;
  }
  return true;
}

}  // namespace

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
      if (!number_fits(field, typed, why)) return false;
      value.kind = TypedValue::kNumber;
      value.number = std::strtod(typed.c_str(), nullptr);
      return true;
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
