// Records written out as a table for people (aligned by display width, control characters
// escaped, headings over their columns) or as CSV, TSV or JSON for programs (a header row,
// the deleted flag in a column, memo text inline), or JSON lines (one object a line); a batch
// of the bulk read at a time, through one output buffer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "batch_cells.h"

namespace kordin_tool {

enum class Format { kTable, kCsv, kTsv, kJson, kJsonLines };

// The format a --format value names; false when none.
bool format_named(const std::string& name, Format& format);

class RecordWriter {
 public:
  virtual ~RecordWriter() = default;
  // The rows of the batch, but those marked deleted when `no_deleted`.
  virtual void rows(const kordin_bulk_batch& batch, bool no_deleted) = 0;
  // Writes what is still held back and the closing lines.
  virtual void finish() = 0;
};

// A writer for the columns (the fields of the table the list shows, in order); `recno` puts
// the record number first in the formats for programs (the table view always shows it).
std::unique_ptr<RecordWriter> make_writer(Format format, const TableFacts& facts,
                                          const std::vector<const TableField*>& columns, bool recno);

}  // namespace kordin_tool
