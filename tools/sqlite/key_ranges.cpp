#include "key_ranges.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kordin_win.h"
#include "sql_values.h"

SQLITE_EXTENSION_INIT3

namespace kordin_sqlite {

namespace {

std::string upper_without_blanks(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

int field_named(const std::string& name, const std::vector<FieldInfo>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (upper_without_blanks(fields[i].name) == name) return static_cast<int>(i);
  }
  return -1;
}

// The text inside "NAME(...)" when the expression is that call, else empty.
std::string argument_of(const std::string& expression, const char* function) {
  const std::string head = std::string(function) + "(";
  if (expression.size() <= head.size() + 1 || expression.compare(0, head.size(), head) != 0 ||
      expression.back() != ')')
    return {};
  return expression.substr(head.size(), expression.size() - head.size() - 1);
}

// Text whose byte order agrees with SQL's order of the decoded text: printable ASCII.
bool sorts_as_sql(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool is_number(sqlite3_value* value) {
  const int type = sqlite3_value_type(value);
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// A number as the engine seeks it: right-aligned in the field's width with its decimals; none
// when it does not fit.
std::optional<std::string> number_key(const FieldInfo& field, double number) {
  char text[64];
  std::snprintf(text, sizeof text, "%*.*f", field.length, field.decimals, number);
  if (std::strlen(text) > static_cast<size_t>(field.length)) return std::nullopt;
  return std::string(text);
}

double decimal_step(const FieldInfo& field) { return std::pow(10.0, -field.decimals); }

// The text of a character value in the table's code page; none where equal texts could be
// stored otherwise (no code page named and characters beyond ASCII).
std::optional<std::string> stored_text(const KeyPlan& plan, const FieldInfo& field, const CodePage* page,
                                       sqlite3_value* value, bool equality) {
  if (sqlite3_value_type(value) != SQLITE_TEXT) return std::nullopt;
  const std::string utf8 = value_text(value);
  if (!equality && !sorts_as_sql(utf8)) return std::nullopt;
  if (!page && !sorts_as_sql(utf8)) return std::nullopt;
  std::string text = encode(utf8, page);
  if (text.size() > static_cast<size_t>(field.length)) text.resize(static_cast<size_t>(field.length));
  if (plan.shape == KeyShape::kUpperField) AnsiUpperBuff(text.data(), static_cast<UINT>(text.size()));
  return text;
}

// The smallest text greater than every key that starts with `key` padded to `width`: the last
// byte that can grow, grown, the rest cut. Empty when every byte is 0xFF.
std::string successor(std::string key, int width) {
  key.resize(static_cast<size_t>(width), ' ');
  while (!key.empty() && static_cast<unsigned char>(key.back()) == 0xFF) key.pop_back();
  if (!key.empty()) key.back() = static_cast<char>(static_cast<unsigned char>(key.back()) + 1);
  return key;
}

}  // namespace

KeyPlan plan_for_key(const std::string& expression, const std::vector<FieldInfo>& fields) {
  const std::string key = upper_without_blanks(expression);
  KeyPlan plan;
  if ((plan.field = field_named(key, fields)) >= 0) {
    plan.shape = KeyShape::kField;
  } else if ((plan.field = field_named(argument_of(key, "DTOS"), fields)) >= 0 &&
             fields[static_cast<size_t>(plan.field)].type == 'D') {
    plan.shape = KeyShape::kField;
  } else if ((plan.field = field_named(argument_of(key, "UPPER"), fields)) >= 0 &&
             fields[static_cast<size_t>(plan.field)].type == 'C') {
    plan.shape = KeyShape::kUpperField;
  }
  const char type = plan.field >= 0 ? fields[static_cast<size_t>(plan.field)].type : 0;
  if (type != 'C' && type != 'D' && type != 'N') plan = KeyPlan{};
  return plan;
}

bool plan_serves(const KeyPlan& plan, const FieldInfo& field, bool equality, const char* collation) {
  const bool nocase = collation && sqlite3_stricmp(collation, "NOCASE") == 0;
  if (plan.shape == KeyShape::kUpperField) return equality && nocase;
  return plan.shape == KeyShape::kField && (field.type != 'C' || !nocase);
}

std::optional<std::string> lower_key(const KeyPlan& plan, const FieldInfo& field, const CodePage* page,
                                     sqlite3_value* value, bool equality) {
  switch (field.type) {
    case 'N': {
      if (!is_number(value)) return std::nullopt;
      const double step = decimal_step(field);
      return number_key(field, std::ceil(sqlite3_value_double(value) / step - 1e-9) * step);
    }
    case 'D': {
      const std::optional<std::string> dtos = iso_date_as_dtos(value_text(value));
      if (sqlite3_value_type(value) != SQLITE_TEXT || !dtos) return std::nullopt;
      return dtos;
    }
    default: {
      std::optional<std::string> text = stored_text(plan, field, page, value, equality);
      if (!text) return std::nullopt;
      while (!text->empty() && text->back() == ' ') text->pop_back();
      return text;
    }
  }
}

std::optional<std::string> past_key(const KeyPlan& plan, const FieldInfo& field, const CodePage* page,
                                    sqlite3_value* value, bool equality) {
  switch (field.type) {
    case 'N': {
      if (!is_number(value)) return std::nullopt;
      const double step = decimal_step(field);
      const double last = std::floor(sqlite3_value_double(value) / step + 1e-9) * step;
      const std::optional<std::string> key = number_key(field, last + step);
      // Past the widest number: no key is greater, the scan runs to the end.
      return key ? key : (number_key(field, last) ? std::optional<std::string>("") : std::nullopt);
    }
    case 'D': {
      const std::optional<std::string> dtos = iso_date_as_dtos(value_text(value));
      if (sqlite3_value_type(value) != SQLITE_TEXT || !dtos) return std::nullopt;
      return successor(*dtos, 8);
    }
    default: {
      const std::optional<std::string> text = stored_text(plan, field, page, value, equality);
      if (!text) return std::nullopt;
      return successor(*text, field.length);
    }
  }
}

}  // namespace kordin_sqlite
