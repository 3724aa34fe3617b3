#include "record_output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "kordin.h"
#include "output_buffer.h"
#include "terminal_text.h"

namespace kordin_tool {

namespace {

using namespace std::string_view_literals;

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

// The record number's digits.
std::string_view digits_of(int32_t number, char (&digits)[32]) {
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  return std::string_view(digits, static_cast<size_t>(result.ptr - digits));
}

void put_number(OutputBuffer& out, int32_t number) {
  char digits[32];
  out.put(digits_of(number, digits));
}


// True when a value of the kind can hold a byte a format escapes: numbers, logicals, dates
// and hexadecimal are digits, letters and punctuation alone.
bool may_need_escapes(ValueKind kind) { return kind == ValueKind::kText; }

// The bytes a CSV cell is quoted for: a comma, a quote, a line end.
constexpr auto kQuoted = [] {
  std::array<bool, 256> quoted{};
  for (const unsigned char c : {',', '"', '\r', '\n'}) quoted[c] = true;
  return quoted;
}();

// True when one of the word's eight bytes is `c` (the bytes equal to it become zeros; a zero
// byte is found exactly by the borrow it leaves).
bool has_byte(uint64_t word, unsigned char c) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  const uint64_t x = word ^ (kOnes * c);
  return ((x - kOnes) & ~x & kHighs) != 0;
}

// True when one of the word's bytes is below `limit` (at most 0x80; bytes of 0x80 and more are
// not).
bool has_byte_below(uint64_t word, unsigned char limit) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  return ((word - kOnes * limit) & ~word & kHighs) != 0;
}

// True when the text is printable ASCII alone: shown as it is, a column a byte. Eight bytes
// at a time, then the rest one by one.
bool plain(std::string_view text) {
  constexpr uint64_t kHighs = 0x8080808080808080u;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word & kHighs) != 0 || has_byte_below(word, 0x20) || has_byte(word, 0x7F)) return false;
  }
  for (; i < text.size(); ++i) {
    if (text[i] < 0x20 || text[i] > 0x7E) return false;
  }
  return true;
}

// Eight bytes at a time, then the rest one by one.
bool needs_quotes(std::string_view text) {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if (has_byte(word, ',') || has_byte(word, '"') || has_byte(word, '\r') || has_byte(word, '\n')) return true;
  }
  for (; i < text.size(); ++i) {
    if (kQuoted[static_cast<unsigned char>(text[i])]) return true;
  }
  return false;
}

// People's view. The widths come from the headings and the first rows (held back until
// then); later values wider than their column are cut with "…". Numbers and their headings
// stand to the right. Nothing trails a line.
class TableWriter : public RecordWriter {
 public:
  TableWriter(const TableFacts& facts, const std::vector<const TableField*>& columns)
      : columns_(columns), cells_(facts, columns), escaped_(columns.size()) {
    for (const TableField* field : columns) {
      widths_.push_back(display_width(escape_controls(field->name)));
      right_.push_back(right_aligned(*field));
    }
  }
  void rows(const kordin_bulk_batch& batch, bool no_deleted) override {
    std::vector<Shown> shown(columns_.size());
    for (int32_t row = 0; row < batch.rows; ++row) {
      const bool deleted = batch.deleted[row] != 0;
      if (deleted && no_deleted) continue;
      for (size_t i = 0; i < columns_.size(); ++i) shown[i] = show(i, cells_.cell(batch, i, row).text);
      if (started_) {
        print(batch.recnos[row], deleted ? '*' : ' ', shown);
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
    print_line("recno", ' ', shown);
    for (const Held& held : held_) {
      for (size_t i = 0; i < held.cells.size(); ++i) shown[i] = {held.cells[i], display_width(held.cells[i])};
      print(held.number, held.deleted ? '*' : ' ', shown);
      out_.row_done();
    }
    held_.clear();
  }

  // The text in exactly `width` columns, as fit() makes it.
  void put_fitted(const Shown& cell, size_t width, bool right) {
    if (cell.width > width) return out_.put(fit(cell.text, width, right));
    if (right) out_.put_blanks(width - cell.width);
    out_.put(cell.text);
    if (!right) out_.put_blanks(width - cell.width);
  }

  void print(int32_t number, char deleted, const std::vector<Shown>& cells) {
    char digits[32];
    print_line(digits_of(number, digits), deleted, cells);
  }

  void print_line(std::string_view lead, char deleted, const std::vector<Shown>& cells) {
    const size_t start = out_.size();
    put_fitted({lead, lead.size()}, recno_width_, true);
    out_.put(' ');
    out_.put(deleted);
    for (size_t i = 0; i < cells.size(); ++i) {
      out_.put(' ');
      put_fitted(cells[i], widths_[i], right_[i]);
    }
    size_t end = out_.size();
    while (end > start && out_.at(end - 1) == ' ') --end;
    out_.cut_to(end);
    out_.put('\n');
  }

  // Six columns, or the digits of the table's last record number where it has more.
  static size_t recno_width() {
    char digits[32];
    return std::max<size_t>(6, digits_of(KDNUMRECS(), digits).size());
  }

  const size_t recno_width_ = recno_width();
  std::vector<const TableField*> columns_;
  BatchCells cells_;
  std::vector<std::string> escaped_;
  std::vector<size_t> widths_;
  std::vector<bool> right_;  // numbers stand to the right
  std::vector<Held> held_;
  bool started_ = false;
  OutputBuffer out_;
};

// CSV (RFC 4180) and TSV (tabs, line ends and backslashes escaped), one header row.
class DelimitedWriter : public RecordWriter {
 public:
  DelimitedWriter(const TableFacts& facts, const std::vector<const TableField*>& columns, char separator, bool recno)
      : cells_(facts, columns), separator_(separator), recno_(recno) {
    OutputBuffer& out = out_;
    if (recno) {
      append_cell(out, recno_column(columns));
      out.put(separator_);
    }
    append_cell(out, deleted_column(columns));
    for (const TableField* field : columns) {
      out.put(separator_);
      append_cell(out, field->name);
    }
    end_line(out);
  }
  void rows(const kordin_bulk_batch& batch, bool no_deleted) override {
    OutputBuffer& out = out_;
    for (int32_t row = 0; row < batch.rows; ++row) {
      const bool deleted = batch.deleted[row] != 0;
      if (deleted && no_deleted) continue;
      if (recno_) {
        put_number(out, batch.recnos[row]);
        out.put(separator_);
      }
      out.put(deleted ? "true"sv : "false"sv);
      for (size_t i = 0; i < cells_.size(); ++i) {
        out.put(separator_);
        const Cell cell = cells_.cell(batch, i, row);
        if (cell.kind == ValueKind::kNull) continue;
        if (may_need_escapes(cell.kind)) {
          append_cell(out, cell.text);
        } else {
          out.put(cell.text);
        }
      }
      end_line(out);
      out_.row_done();
    }
  }
  void finish() override { out_.flush(); }

 private:
  void end_line(OutputBuffer& out) const { out.put(separator_ == ',' ? "\r\n"sv : "\n"sv); }

  void append_cell(OutputBuffer& out, std::string_view text) const {
    if (separator_ == '\t') return append_tsv(out, text);
    if (!needs_quotes(text)) {
      out.put(text);
      return;
    }
    out.put('"');
    for (const char c : text) {
      if (c == '"') out.put('"');
      out.put(c);
    }
    out.put('"');
  }

  static void append_tsv(OutputBuffer& out, std::string_view text) {
    size_t plain_from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char* escaped = text[i] == '\t' ? "\\t" : text[i] == '\n' ? "\\n" : text[i] == '\r' ? "\\r"
                            : text[i] == '\\' ? "\\\\" : nullptr;
      if (!escaped) continue;
      out.put(text.substr(plain_from, i - plain_from));
      out.put(escaped);
      plain_from = i + 1;
    }
    out.put(text.substr(plain_from));
  }

  BatchCells cells_;
  char separator_;
  bool recno_;
  OutputBuffer out_;
};

bool json_escaped(unsigned char c) { return c < 0x20 || c == '"' || c == '\\' || c == 0x7F; }

// Where the next byte JSON escapes is, from `at` on: eight bytes at a time while none is.
size_t next_json_escape(std::string_view text, size_t at) {
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    if (has_byte_below(word, 0x20) || has_byte(word, '"') || has_byte(word, '\\') || has_byte(word, 0x7F)) break;
  }
  while (at < text.size() && !json_escaped(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

template <typename Out>
void append_json_string(Out& out, std::string_view text) {
  out.put('"');
  for (size_t at = 0;;) {
    const size_t escape = next_json_escape(text, at);
    out.put(text.substr(at, escape - at));
    if (escape == text.size()) break;
    const auto c = static_cast<unsigned char>(text[escape]);
    if (c == '"' || c == '\\') {
      out.put('\\');
      out.put(static_cast<char>(c));
    } else if (c == '\n') {
      out.put("\\n"sv);
    } else if (c == '\r') {
      out.put("\\r"sv);
    } else if (c == '\t') {
      out.put("\\t"sv);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
      out.put(std::string_view(escaped));
    }
    at = escape + 1;
  }
  out.put('"');
}

// Text gathered for a key made once.
struct TextSink {
  std::string text;
  void put(std::string_view more) { text.append(more); }
  void put(char c) { text += c; }
};

std::string json_string(const std::string& text) {
  TextSink out;
  append_json_string(out, text);
  return out.text;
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
    if (!lines_) out_.put('[');
  }
  void rows(const kordin_bulk_batch& batch, bool no_deleted) override {
    OutputBuffer& out = out_;
    for (int32_t row = 0; row < batch.rows; ++row) {
      const bool deleted = batch.deleted[row] != 0;
      if (deleted && no_deleted) continue;
      out.put(lines_ ? "{"sv : first_ ? "\n{"sv : ",\n{"sv);
      first_ = false;
      if (!recno_.empty()) {
        out.put(recno_);
        put_number(out, batch.recnos[row]);
        out.put(", "sv);
      }
      out.put(deleted_);
      out.put(deleted ? "true"sv : "false"sv);
      for (size_t i = 0; i < keys_.size(); ++i) {
        out.put(keys_[i]);
        append_value(out, cells_.cell(batch, i, row));
      }
      out.put(lines_ ? "}\n"sv : "}"sv);
      out_.row_done();
    }
  }
  void finish() override {
    if (!lines_) out_.put(first_ ? "]\n"sv : "\n]\n"sv);
    out_.flush();
  }

 private:
  static void append_value(OutputBuffer& out, const Cell& cell) {
    switch (cell.kind) {
      case ValueKind::kNull:
        out.put("null"sv);
        return;
      case ValueKind::kNumber:
      case ValueKind::kLogical:
        out.put(cell.text);
        return;
      case ValueKind::kDate:
      case ValueKind::kBinary:
        out.put('"');
        out.put(cell.text);
        out.put('"');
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
