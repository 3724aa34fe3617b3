#include "record_output.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "terminal_text.h"

namespace kordin_tool {

namespace {

// The name of a column of the tool's own ("deleted"): "_" before it when a field has the name.
std::string own_column(const std::vector<const TableField*>& columns, const std::string& name) {
  for (const TableField* field : columns) {
    std::string lower = field->name;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower == name) return "_" + name;
  }
  return name;
}

std::string deleted_column(const std::vector<const TableField*>& columns) {
  return own_column(columns, "deleted");
}

std::string recno_column(const std::vector<const TableField*>& columns) {
  return own_column(columns, "recno");
}

void put(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// People's view. The widths come from the headings and the first rows (held back until
// then); later values wider than their column are cut with "…". Numbers and their headings
// stand to the right. Nothing trails a line.
class TableWriter : public RecordWriter {
 public:
  explicit TableWriter(const std::vector<const TableField*>& columns) : columns_(columns) {
    for (const TableField* field : columns) widths_.push_back(display_width(escape_controls(field->name)));
  }
  void row(int32_t number, bool deleted, const std::vector<Value>& values) override {
    std::vector<std::string> cells;
    for (size_t i = 0; i < values.size(); ++i) {
      std::string cell = escape_controls(values[i].text);
      if (!started_) widths_[i] = std::max(widths_[i], std::min(display_width(cell), limit(*columns_[i])));
      cells.push_back(std::move(cell));
    }
    if (started_) return print({std::to_string(number), deleted ? "*" : " "}, cells);
    held_.push_back({number, deleted, std::move(cells)});
    if (held_.size() == kHeldRows) start();
  }
  void finish() override {
    if (!started_) start();
  }

 private:
  static constexpr size_t kHeldRows = 1000;
  static constexpr size_t kMemoColumns = 40;
  struct Held {
    int32_t number;
    bool deleted;
    std::vector<std::string> cells;
  };

  static size_t limit(const TableField& field) {
    return field.type == 'M' || field.type == 'G'
               ? kMemoColumns
               : std::max<size_t>(static_cast<size_t>(field.length) * 2, 24);
  }
  static bool right_aligned(const TableField& field) {
    return std::string("NFIYB").find(field.type) != std::string::npos;
  }

  void start() {
    started_ = true;
    std::vector<std::string> headings;
    for (const TableField* field : columns_) headings.push_back(escape_controls(field->name));
    print({"recno", " "}, headings);
    for (const Held& held : held_) print({std::to_string(held.number), held.deleted ? "*" : " "}, held.cells);
    held_.clear();
  }

  void print(const std::vector<std::string>& lead, const std::vector<std::string>& cells) {
    std::string line = fit(lead[0], 6, true) + " " + lead[1];
    for (size_t i = 0; i < cells.size(); ++i) {
      line += ' ';
      line += fit(cells[i], widths_[i], right_aligned(*columns_[i]));
    }
    line.erase(line.find_last_not_of(' ') + 1);
    put(line + "\n");
  }

  std::vector<const TableField*> columns_;
  std::vector<size_t> widths_;
  std::vector<Held> held_;
  bool started_ = false;
};

// CSV (RFC 4180) and TSV (tabs, line ends and backslashes escaped), one header row.
class DelimitedWriter : public RecordWriter {
 public:
  DelimitedWriter(const std::vector<const TableField*>& columns, char separator, bool recno)
      : separator_(separator), recno_(recno) {
    std::vector<std::string> names;
    if (recno) names.push_back(recno_column(columns));
    names.push_back(deleted_column(columns));
    for (const TableField* field : columns) names.push_back(field->name);
    line(names);
  }
  void row(int32_t number, bool deleted, const std::vector<Value>& values) override {
    std::vector<std::string> cells;
    if (recno_) cells.push_back(std::to_string(number));
    cells.push_back(deleted ? "true" : "false");
    for (const Value& value : values) cells.push_back(value.kind == ValueKind::kNull ? "" : value.text);
    line(cells);
  }
  void finish() override {}

 private:
  std::string cell(const std::string& text) const {
    if (separator_ == '\t') {
      std::string out;
      for (const char c : text) {
        switch (c) {
          case '\t': out += "\\t"; break;
          case '\n': out += "\\n"; break;
          case '\r': out += "\\r"; break;
          case '\\': out += "\\\\"; break;
          default: out += c;
        }
      }
      return out;
    }
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
  }
  void line(const std::vector<std::string>& cells) {
    std::string text;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i) text += separator_;
      text += cell(cells[i]);
    }
    put(text + (separator_ == ',' ? "\r\n" : "\n"));
  }
  char separator_;
  bool recno_;
};

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    char escaped[8];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A JSON array of one object per record, or one object a line (JSON lines).
class JsonWriter : public RecordWriter {
 public:
  JsonWriter(const std::vector<const TableField*>& columns, bool recno, bool lines)
      : deleted_(json_string(deleted_column(columns))),
        recno_(recno ? json_string(recno_column(columns)) : std::string()),
        lines_(lines) {
    for (const TableField* field : columns) names_.push_back(json_string(field->name));
    if (!lines_) put("[");
  }
  void row(int32_t number, bool deleted, const std::vector<Value>& values) override {
    std::string text = lines_ ? "{" : first_ ? "\n{" : ",\n{";
    first_ = false;
    if (!recno_.empty()) text += recno_ + ": " + std::to_string(number) + ", ";
    text += deleted_ + ": " + (deleted ? "true" : "false");
    for (size_t i = 0; i < values.size(); ++i) text += ", " + names_[i] + ": " + json_value(values[i]);
    put(text + (lines_ ? "}\n" : "}"));
  }
  void finish() override {
    if (!lines_) put(first_ ? "]\n" : "\n]\n");
  }

 private:
  static std::string json_value(const Value& value) {
    switch (value.kind) {
      case ValueKind::kNull:
        return "null";
      case ValueKind::kNumber:
      case ValueKind::kLogical:
        return value.text;
      default:
        return json_string(value.text);
    }
  }
  std::string deleted_;
  std::string recno_;  // the key of the record number, empty when not shown
  bool lines_;
  std::vector<std::string> names_;
  bool first_ = true;
};

}  // namespace

bool format_named(const std::string& name, Format& format) {
  static const std::map<std::string, Format> kFormats = {
      {"table", Format::kTable}, {"csv", Format::kCsv},         {"tsv", Format::kTsv},
      {"json", Format::kJson},   {"jsonl", Format::kJsonLines}};
  const auto found = kFormats.find(name);
  if (found == kFormats.end()) return false;
  format = found->second;
  return true;
}

std::unique_ptr<RecordWriter> make_writer(Format format, const std::vector<const TableField*>& columns,
                                          bool recno) {
  switch (format) {
    case Format::kCsv:
      return std::make_unique<DelimitedWriter>(columns, ',', recno);
    case Format::kTsv:
      return std::make_unique<DelimitedWriter>(columns, '\t', recno);
    case Format::kJson:
    case Format::kJsonLines:
      return std::make_unique<JsonWriter>(columns, recno, format == Format::kJsonLines);
    default:
      return std::make_unique<TableWriter>(columns);
  }
}

}  // namespace kordin_tool
