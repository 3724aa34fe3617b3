#include "export_schema.h"

#include <cctype>

namespace kordin_tool {

namespace {

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The parts of a key joined by "+" outside parentheses, blanks left out.
std::vector<std::string> key_parts(const std::string& key) {
  std::vector<std::string> parts(1);
  int depth = 0;
  for (const char c : key) {
    if (c == ' ') continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == '+' && depth == 0) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return parts;
}

// "UPPER(NAME)" -> "NAME" with `function` "UPPER"; STR takes its first argument.
std::string argument_of(const std::string& part, const std::string& function) {
  if (part.compare(0, function.size() + 1, function + "(") != 0 || part.back() != ')') return {};
  std::string inner = part.substr(function.size() + 1, part.size() - function.size() - 2);
  return inner.substr(0, inner.find(','));
}

}  // namespace

std::vector<ExportColumn> export_columns(const TableFacts& facts, bool lower_case, bool with_deleted) {
  std::vector<ExportColumn> columns;
  for (size_t i = 0; i < facts.fields.size(); ++i) {
    const TableField& field = facts.fields[i];
    if (field.system()) continue;
    columns.push_back({lower_case ? lower(field.name) : field.name, field.type, field.length, field.decimals,
                       static_cast<int>(i)});
  }
  if (with_deleted) columns.push_back({"_deleted", 0, 1, 0, -1});
  return columns;
}

std::optional<ExportIndex> index_for_key(const std::string& key, const std::vector<ExportColumn>& columns,
                                         const std::string& name) {
  ExportIndex index{name, {}};
  for (const std::string& part : key_parts(key)) {
    bool folded = false;
    std::string field = part;
    for (const char* function : {"UPPER", "DTOS", "STR"}) {
      const std::string inner = argument_of(part, function);
      if (!inner.empty()) {
        field = inner;
        folded = std::string(function) == "UPPER";
      }
    }
    const ExportColumn* found = nullptr;
    for (const ExportColumn& column : columns) {
      if (column.type != 0 && upper(column.name) == field) found = &column;
    }
    if (!found || (folded && found->type != 'C')) return std::nullopt;
    index.parts.push_back({found->name, folded});
  }
  return index;
}

std::string quoted_name(const std::string& name) {
  std::string out = "\"";
  for (const char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

}  // namespace kordin_tool
