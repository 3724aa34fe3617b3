#include "record_output.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "output_buffer.h"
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

void append_number(std::string& out, int32_t number) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", number);
  out.append(digits, static_cast<size_t>(length));
}

// True when the text is printable ASCII alone: shown as it is, a column a byte.
bool plain(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// People's view. The widths come from the headings and the first rows (held back until
// then); later values wider than their column are cut with "…". Numbers and their headings
// stand to the right. Nothing trails a line.
class TableWriter : public RecordWriter {
 public:
  TableWriter(const TableFacts& facts, const std::vector<const TableField*>& columns)
      : columns_(columns), cells_(facts, columns), escaped_(columns.size()) {
    for (const TableField* field : columns) widths_.push_back(display_width(escape_controls(field->name)));
  }
  void rows(const kordin_bulk_batch& batch, bool no_deleted) override {
    std::vector<Shown> shown(columns_.size());
    for (int32_t row = 0; row < batch.rows; ++row) {
      const bool deleted = batch.deleted[row] != 0;
      if (deleted && no_deleted) continue;
      for (size_t i = 0; i < columns_.size(); ++i) shown[i] = show(i, cells_.cell(batch, i, row).text);
      if (started_) {
        print(batch.recnos[row], deleted ? "*" : " ", shown);
        out_.row_done();
        continue;
      }
      Held held{batch.recnos[row], deleted, {}};
      for (size_t i = 0; i < columns_.size(); ++i) {
        widths_[i] = std::max(widths_[i], std::min(shown[i].width, limit(*columns_[i])));
        held.cells.emplace_back(shown[i].text);
      }
      held_.push_back(std::move(held));
      if (held_.size() == kHeldRows) start();
    }
  }
  void finish() override {
    if (!started_) start();
    out_.flush();
  }

 private:
  static constexpr size_t kHeldRows = 1000;
  static constexpr size_t kMemoColumns = 40;
  struct Held {
    int32_t number;
    bool deleted;
    std::vector<std::string> cells;
  };
  // A cell as shown: its text with controls escaped, and the columns it takes.
  struct Shown {
    std::string_view text;
    size_t width = 0;
  };

  static size_t limit(const TableField& field) {
    return field.type == 'M' || field.type == 'G'
               ? kMemoColumns
               : std::max<size_t>(static_cast<size_t>(field.length) * 2, 24);
  }
  static bool right_aligned(const TableField& field) {
    return std::string_view("NFIYB").find(field.type) != std::string_view::npos;
  }

  // Valid until column i's next cell.
  Shown show(size_t i, std::string_view text) {
    if (plain(text)) return {text, text.size()};
    escaped_[i] = escape_controls(text);
    return {escaped_[i], display_width(escaped_[i])};
  }

  void start() {
    started_ = true;
    std::vector<std::string> headings;
    std::vector<Shown> shown;
    for (const TableField* field : columns_) headings.push_back(escape_controls(field->name));
    for (const std::string& heading : headings) shown.push_back({heading, display_width(heading)});
    print_line("recno", " ", shown);
    for (const Held& held : held_) {
      for (size_t i = 0; i < held.cells.size(); ++i) shown[i] = {held.cells[i], display_width(held.cells[i])};
      print(held.number, held.deleted ? "*" : " ", shown);
      out_.row_done();
    }
    held_.clear();
  }

  // The text in exactly `width` columns, as fit() makes it.
  static void append_fitted(std::string& out, const Shown& cell, size_t width, bool right) {
    if (cell.width > width) {
      out += fit(cell.text, width, right);
      return;
    }
    if (right) out.append(width - cell.width, ' ');
    out.append(cell.text);
    if (!right) out.append(width - cell.width, ' ');
  }

  void print(int32_t number, const char* deleted, const std::vector<Shown>& cells) {
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", number);
    print_line(std::string_view(digits, static_cast<size_t>(length)), deleted, cells);
  }

  void print_line(std::string_view lead, const char* deleted, const std::vector<Shown>& cells) {
    std::string& out = out_.text();
    const size_t start = out.size();
    append_fitted(out, {lead, lead.size()}, 6, true);
    out += ' ';
    out += deleted;
    for (size_t i = 0; i < cells.size(); ++i) {
      out += ' ';
      append_fitted(out, cells[i], widths_[i], right_aligned(*columns_[i]));
    }
    size_t end = out.size();
    while (end > start && out[end - 1] == ' ') --end;
    out.resize(end);
    out += '\n';
  }

  std::vector<const TableField*> columns_;
  BatchCells cells_;
  std::vector<std::string> escaped_;
  std::vector<size_t> widths_;
  std::vector<Held> held_;
  bool started_ = false;
  OutputBuffer out_;
};

// CSV (RFC 4180) and TSV (tabs, line ends and backslashes escaped), one header row.
class DelimitedWriter : public RecordWriter {
 public:
  DelimitedWriter(const TableFacts& facts, const std::vector<const TableField*>& columns, char separator, bool recno)
      : cells_(facts, columns), separator_(separator), recno_(recno) {
    std::string& out = out_.text();
    if (recno) {
      append_cell(out, recno_column(columns));
      out += separator_;
    }
    append_cell(out, deleted_column(columns));
    for (const TableField* field : columns) {
      out += separator_;
      append_cell(out, field->name);
    }
    end_line(out);
  }
  void rows(const kordin_bulk_batch& batch, bool no_deleted) override {
    std::string& out = out_.text();
    for (int32_t row = 0; row < batch.rows; ++row) {
      const bool deleted = batch.deleted[row] != 0;
      if (deleted && no_deleted) continue;
      if (recno_) {
        append_number(out, batch.recnos[row]);
        out += separator_;
      }
      out += deleted ? "true" : "false";
      for (size_t i = 0; i < cells_.size(); ++i) {
        out += separator_;
        const Cell cell = cells_.cell(batch, i, row);
        if (cell.kind != ValueKind::kNull) append_cell(out, cell.text);
      }
      end_line(out);
      out_.row_done();
    }
  }
  void finish() override { out_.flush(); }

 private:
  void end_line(std::string& out) const { out += separator_ == ',' ? "\r\n" : "\n"; }

  void append_cell(std::string& out, std::string_view text) const {
    if (separator_ == '\t') return append_tsv(out, text);
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
      out.append(text);
      return;
    }
    out += '"';
    for (const char c : text) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }

  static void append_tsv(std::string& out, std::string_view text) {
    size_t plain_from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char* escaped = text[i] == '\t' ? "\\t" : text[i] == '\n' ? "\\n" : text[i] == '\r' ? "\\r"
                            : text[i] == '\\' ? "\\\\" : nullptr;
      if (!escaped) continue;
      out.append(text.substr(plain_from, i - plain_from));
      out += escaped;
      plain_from = i + 1;
    }
    out.append(text.substr(plain_from));
  }

  BatchCells cells_;
  char separator_;
  bool recno_;
  OutputBuffer out_;
};

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  size_t plain_from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7F) continue;
    out.append(text.substr(plain_from, i - plain_from));
    plain_from = i + 1;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
      out += escaped;
    }
  }
  out.append(text.substr(plain_from));
  out += '"';
}

std::string json_string(const std::string& text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

// A JSON array of one object per record, or one object a line (JSON lines).
class JsonWriter : public RecordWriter {
 public:
  JsonWriter(const TableFacts& facts, const std::vector<const TableField*>& columns, bool recno, bool lines)
      : cells_(facts, columns),
        deleted_(json_string(deleted_column(columns)) + ": "),
        recno_(recno ? json_string(recno_column(columns)) + ": " : std::string()),
        lines_(lines) {
    for (const TableField* field : columns) keys_.push_back(", " + json_string(field->name) + ": ");
    if (!lines_) out_.text() += '[';
  }
  void rows(const kordin_bulk_batch& batch, bool no_deleted) override {
    std::string& out = out_.text();
    for (int32_t row = 0; row < batch.rows; ++row) {
      const bool deleted = batch.deleted[row] != 0;
      if (deleted && no_deleted) continue;
      out += lines_ ? "{" : first_ ? "\n{" : ",\n{";
      first_ = false;
      if (!recno_.empty()) {
        out += recno_;
        append_number(out, batch.recnos[row]);
        out += ", ";
      }
      out += deleted_;
      out += deleted ? "true" : "false";
      for (size_t i = 0; i < keys_.size(); ++i) {
        out += keys_[i];
        append_value(out, cells_.cell(batch, i, row));
      }
      out += lines_ ? "}\n" : "}";
      out_.row_done();
    }
  }
  void finish() override {
    if (!lines_) out_.text() += first_ ? "]\n" : "\n]\n";
    out_.flush();
  }

 private:
  static void append_value(std::string& out, const Cell& cell) {
    switch (cell.kind) {
      case ValueKind::kNull:
        out += "null";
        return;
      case ValueKind::kNumber:
      case ValueKind::kLogical:
        out.append(cell.text);
        return;
      default:
        append_json_string(out, cell.text);
    }
  }
  BatchCells cells_;
  std::string deleted_;  // the key of the deleted flag and its colon
  std::string recno_;    // the key of the record number and its colon, empty when not shown
  bool lines_;
  std::vector<std::string> keys_;  // ", " and each field's key and colon
  bool first_ = true;
  OutputBuffer out_;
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

std::unique_ptr<RecordWriter> make_writer(Format format, const TableFacts& facts,
                                          const std::vector<const TableField*>& columns, bool recno) {
  switch (format) {
    case Format::kCsv:
      return std::make_unique<DelimitedWriter>(facts, columns, ',', recno);
    case Format::kTsv:
      return std::make_unique<DelimitedWriter>(facts, columns, '\t', recno);
    case Format::kJson:
    case Format::kJsonLines:
      return std::make_unique<JsonWriter>(facts, columns, recno, format == Format::kJsonLines);
    default:
      return std::make_unique<TableWriter>(facts, columns);
  }
}

}  // namespace kordin_tool
