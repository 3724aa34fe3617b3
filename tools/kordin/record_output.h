// Records written out as a table for people (aligned by display width, control characters
// escaped, headings over their columns) or as CSV, TSV or JSON for programs (a header row,
// the deleted flag in a column, memo text inline), or JSON lines (one object a line).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "field_values.h"

namespace kordin_tool {

enum class Format { kTable, kCsv, kTsv, kJson, kJsonLines };

// The format a --format value names; false when none.
bool format_named(const std::string& name, Format& format);

class RecordWriter {
 public:
  virtual ~RecordWriter() = default;
  virtual void row(int32_t number, bool deleted, const std::vector<Value>& values) = 0;
  // Writes what is still held back and the closing lines.
  virtual void finish() = 0;
};

// A writer for the columns (the fields of the table the list shows, in order); `recno` puts
// the record number first in the formats for programs (the table view always shows it).
std::unique_ptr<RecordWriter> make_writer(Format format, const std::vector<const TableField*>& columns,
                                          bool recno);

}  // namespace kordin_tool
