// The SQLite target of kordin export: a typed table (TEXT, NUMERIC(len,dec), DATE as ISO text,
// BOOLEAN as 0/1), filled through one prepared INSERT, a transaction per batch.
#include <sqlite3.h>

#include "export_schema.h"
#include "export_target.h"
#include "julian_days.h"

namespace kordin_tool {

namespace {

std::string sqlite_type(const ExportColumn& column) {
  switch (column.type) {
    case 0:
    case 'L':
      return "BOOLEAN";
    case 'N':
    case 'F':
      return "NUMERIC(" + std::to_string(column.length) + "," + std::to_string(column.decimals) + ")";
    case 'D':
      return "DATE";
    case 'I':
      return "INTEGER";
    case 'Y':
    case 'B':
      return "REAL";
    case 'T':
      return "DATETIME";
    case 'C':
    case 'M':
    case 'V':
      return "TEXT";
    default:
      return "BLOB";
  }
}

class SqliteTarget final : public ExportTarget {
 public:
  explicit SqliteTarget(sqlite3* db) : db_(db) {}
  ~SqliteTarget() override {
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
  }

  bool create(const std::string& table, const std::vector<ExportColumn>& columns, bool replace,
              std::string& error) override {
    table_ = table;
    columns_ = columns;
    std::string sql = replace ? "DROP TABLE IF EXISTS " + quoted_name(table) + ";" : "";
    sql += "CREATE TABLE " + quoted_name(table) + " (";
    std::string insert = "INSERT INTO " + quoted_name(table) + " VALUES (";
    for (size_t i = 0; i < columns.size(); ++i) {
      sql += (i ? ", " : "") + quoted_name(columns[i].name) + " " + sqlite_type(columns[i]);
      insert += i ? ", ?" : "?";
    }
    return run(sql + ")", error) &&
           check(sqlite3_prepare_v2(db_, (insert + ")").c_str(), -1, &insert_, nullptr), error);
  }

  bool write(const kordin_bulk_batch& batch, const std::vector<bool>& keep, bool, std::string& error) override {
    if (!run("BEGIN", error)) return false;
    for (int32_t row = 0; row < batch.rows; ++row) {
      if (!keep[static_cast<size_t>(row)]) continue;
      for (size_t i = 0; i < columns_.size(); ++i) bind(batch, row, columns_[i], static_cast<int>(i) + 1);
      const int stepped = sqlite3_step(insert_);
      sqlite3_reset(insert_);
      if (stepped != SQLITE_DONE) {
        error = "record " + std::to_string(batch.recnos[row]) + ": " + sqlite3_errmsg(db_);
        std::string ignored;
        run("ROLLBACK", ignored);
        return false;
      }
    }
    return run("COMMIT", error);
  }

  bool create_index(const ExportIndex& index, std::string& error) override {
    std::string sql = "CREATE INDEX " + quoted_name(index.name) + " ON " + quoted_name(table_) + " (";
    for (size_t i = 0; i < index.parts.size(); ++i) {
      sql += (i ? ", " : "") + quoted_name(index.parts[i].column) + (index.parts[i].upper ? " COLLATE NOCASE" : "");
    }
    return run(sql + ")", error);
  }

 private:
  bool check(int result, std::string& error) {
    if (result == SQLITE_OK) return true;
    error = sqlite3_errmsg(db_);
    return false;
  }

  bool run(const std::string& sql, std::string& error) {
    return check(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), error);
  }

  void bind(const kordin_bulk_batch& batch, int32_t row, const ExportColumn& column, int slot) {
    if (column.source < 0) {
      sqlite3_bind_int(insert_, slot, batch.deleted[row]);
      return;
    }
    const kordin_bulk_column& values = batch.columns[column.source];
    if (values.nulls[row]) {
      sqlite3_bind_null(insert_, slot);
      return;
    }
    switch (values.kind) {
      case KORDIN_BULK_INT64:
      case KORDIN_BULK_TIMESTAMP:
        sqlite3_bind_int64(insert_, slot, static_cast<const int64_t*>(values.values)[row]);
        break;
      case KORDIN_BULK_DOUBLE:
        sqlite3_bind_double(insert_, slot, static_cast<const double*>(values.values)[row]);
        break;
      case KORDIN_BULK_DATE: {
        char iso[kIsoDateLength];
        if (format_iso_date(static_cast<const int32_t*>(values.values)[row], iso)) {
          sqlite3_bind_text(insert_, slot, iso, kIsoDateLength, SQLITE_TRANSIENT);
        } else {
          sqlite3_bind_null(insert_, slot);
        }
        break;
      }
      case KORDIN_BULK_LOGICAL:
        sqlite3_bind_int(insert_, slot, static_cast<const uint8_t*>(values.values)[row]);
        break;
      case KORDIN_BULK_TEXT:
      case KORDIN_BULK_BYTES: {
        const char* start = values.bytes + values.offsets[row];
        const int length = static_cast<int>(values.offsets[row + 1] - values.offsets[row]);
        if (values.kind == KORDIN_BULK_TEXT) {
          sqlite3_bind_text(insert_, slot, start, length, SQLITE_STATIC);
        } else {
          sqlite3_bind_blob(insert_, slot, start, length, SQLITE_STATIC);
        }
        break;
      }
      default:
        sqlite3_bind_null(insert_, slot);
    }
  }

  sqlite3* db_;
  sqlite3_stmt* insert_ = nullptr;
  std::string table_;
  std::vector<ExportColumn> columns_;
};

}  // namespace

std::unique_ptr<ExportTarget> open_sqlite_target(const std::string& file, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    error = file + ": " + (db ? sqlite3_errmsg(db) : "cannot be opened");
    sqlite3_close(db);
    return nullptr;
  }
  return std::make_unique<SqliteTarget>(db);
}

std::unique_ptr<ExportTarget> open_export_target(const std::string& destination, std::string& error) {
  const size_t colon = destination.find(':');
  const std::string scheme = destination.substr(0, colon);
  const std::string rest = colon == std::string::npos ? std::string() : destination.substr(colon + 1);
  if (colon != std::string::npos && !rest.empty() && scheme == "sqlite") return open_sqlite_target(rest, error);
  if (colon != std::string::npos && (scheme == "postgres" || scheme == "postgresql")) {
    return open_postgres_target(rest, error);
  }
  error = "--to takes sqlite:FILE or postgres:CONNINFO, not '" + destination + "'";
  return nullptr;
}

}  // namespace kordin_tool
