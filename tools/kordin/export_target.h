// Where `kordin export` writes: a SQLite database file or a PostgreSQL database. The command
// reads the table a batch at a time and hands each batch to the target inside one transaction.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kordin_bulk.h"

namespace kordin_tool {

// A column of the exported table: a field, or the deleted flag (type 0).
struct ExportColumn {
  std::string name;  // as the SQL table names it
  char type;         // the field's type letter; 0 for the deleted flag
  int length, decimals;
  int source;  // the batch column it comes from; -1 for the deleted flag
};

// An SQL index: its columns, each with how it compares.
struct ExportIndexPart {
  std::string column;
  bool upper;  // compared case-blind (UPPER(field) in the key)
};

struct ExportIndex {
  std::string name;
  std::vector<ExportIndexPart> parts;
};

class ExportTarget {
 public:
  virtual ~ExportTarget() = default;
  // Creates the table (dropping one of that name with `replace`); false with `error` set.
  virtual bool create(const std::string& table, const std::vector<ExportColumn>& columns, bool replace,
                      std::string& error) = 0;
  // Writes the rows of the batch that `keep` marks, in one transaction.
  virtual bool write(const kordin_bulk_batch& batch, const std::vector<bool>& keep, bool with_deleted,
                     std::string& error) = 0;
  virtual bool create_index(const ExportIndex& index, std::string& error) = 0;
};

// "sqlite:OUT.db" or "postgres:CONNINFO"; null with `error` set for anything else or when the
// database cannot be opened.
std::unique_ptr<ExportTarget> open_export_target(const std::string& destination, std::string& error);

std::unique_ptr<ExportTarget> open_sqlite_target(const std::string& file, std::string& error);
std::unique_ptr<ExportTarget> open_postgres_target(const std::string& conninfo, std::string& error);


}  // namespace kordin_tool
