#include "sql_values.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

SQLITE_EXTENSION_INIT3

namespace kordin_sqlite {

namespace {

constexpr size_t kLongestMemo = 32767;

bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The width a number takes in the field: sign, whole digits, point and decimals; false when
// it has more decimals than the field keeps or does not fit.
bool number_fits(const FieldInfo& field, double number, std::string& why) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", field.decimals, number);
  const double kept = std::strtod(text, nullptr);
  if (std::fabs(kept - number) > 1e-9 * std::fmax(1.0, std::fabs(number))) {
    std::snprintf(text, sizeof text, "%.15g", number);
    why = std::string(text) + " has more decimals than " + field_title(field) + " keeps";
    return false;
  }
  std::string shown = text;
  if (shown == "-0" || shown.compare(0, 3, "-0.") == 0) {
    if (std::strtod(text, nullptr) == 0) shown.erase(0, 1);
  }
  if (shown.size() > static_cast<size_t>(field.length)) {
    why = shown + " does not fit " + field_title(field);
    return false;
  }
  return true;
}

// A decimal number as typed: optional sign, digits, optional point and digits.
bool decimal_text(const std::string& text) {
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

bool check_number(const FieldInfo& field, sqlite3_value* value, FieldWrite& write, std::string& why) {
  const int type = sqlite3_value_type(value);
  if (type == SQLITE_TEXT) {
    const std::string text = value_text(value);
    if (!decimal_text(text)) {
      why = "'" + text + "' is not a number, for " + field_title(field);
      return false;
    }
    write.number = std::strtod(text.c_str(), nullptr);
  } else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    write.number = sqlite3_value_double(value);
  } else {
    why = "a blob is not a number, for " + field_title(field);
    return false;
  }
  write.kind = FieldWrite::kNumber;
  return number_fits(field, write.number, why);
}

bool check_date(const FieldInfo& field, sqlite3_value* value, FieldWrite& write, std::string& why) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string typed = value_text(value);
  const std::optional<std::string> dtos = iso_date_as_dtos(typed);
  if (!dtos) {
    why = "'" + typed + "' is not a date (1999-12-31 or 19991231), for " + field_title(field);
    return false;
  }
  write.kind = FieldWrite::kDate;
  write.text = dtos->substr(6, 2) + "-" + kMonths[std::atoi(dtos->substr(4, 2).c_str()) - 1] + "-" +
               dtos->substr(0, 4);
  return true;
}

bool check_logical(const FieldInfo& field, sqlite3_value* value, FieldWrite& write, std::string& why) {
  write.kind = FieldWrite::kLogical;
  if (sqlite3_value_type(value) == SQLITE_INTEGER) {
    const sqlite3_int64 number = sqlite3_value_int64(value);
    write.flag = number != 0;
    if (number == 0 || number == 1) return true;
  } else {
    const std::string word = lower(value_text(value));
    write.flag = word == "true" || word == "yes" || word == "t" || word == "y";
    if (write.flag || word == "false" || word == "no" || word == "f" || word == "n") return true;
  }
  why = "'" + value_text(value) + "' is not 0/1 or true/false/yes/no/t/f/y/n, for " + field_title(field);
  return false;
}

}  // namespace

std::string value_text(sqlite3_value* value) {
  const unsigned char* text = sqlite3_value_text(value);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_value_bytes(value)))
              : std::string();
}

std::optional<std::string> iso_date_as_dtos(const std::string& text) {
  std::string digits = text;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') digits = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
  if (digits.size() != 8 || !all_digits(digits)) return std::nullopt;
  const int year = std::atoi(digits.substr(0, 4).c_str());
  const int month = std::atoi(digits.substr(4, 2).c_str());
  const int day = std::atoi(digits.substr(6, 2).c_str());
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return std::nullopt;
  return digits;
}

std::string field_title(const FieldInfo& field) {
  std::string title = field.name + " (" + field.type + " " + std::to_string(field.length);
  if (field.decimals > 0 && (field.type == 'N' || field.type == 'F')) title += "." + std::to_string(field.decimals);
  return title + ")";
}

bool check_field_value(const FieldInfo& field, const CodePage* page, sqlite3_value* value,
                       FieldWrite& write, std::string& why) {
  write = FieldWrite{};
  if (sqlite3_value_type(value) == SQLITE_NULL) return true;
  // An empty text blanks a field, as an empty value does in the tool's set.
  if (sqlite3_value_type(value) == SQLITE_TEXT && sqlite3_value_bytes(value) == 0 && field.type != 'M') {
    return true;
  }
  switch (field.type) {
    case 'C':
    case 'M':
      write.kind = field.type == 'C' ? FieldWrite::kText : FieldWrite::kMemo;
      write.text = encode(value_text(value), page);
      if (field.type == 'C' && write.text.size() > static_cast<size_t>(field.length)) {
        why = std::to_string(write.text.size()) + " characters do not fit " + field_title(field);
        return false;
      }
      if (field.type == 'M' && write.text.size() > kLongestMemo) {
        why = std::to_string(write.text.size()) + " bytes do not fit " + field_title(field) +
              " (32767 at most)";
        return false;
      }
      return true;
    case 'N':
    case 'F':
      return check_number(field, value, write, why);
    case 'D':
      return check_date(field, value, write, why);
    case 'L':
      return check_logical(field, value, write, why);
    default:
      why = field_title(field) + ": this type is not written through SQL";
      return false;
  }
}

}  // namespace kordin_sqlite
