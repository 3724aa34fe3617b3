// The PostgreSQL target of kordin export, through libpq: a typed table (text,
// numeric(len,dec), date, boolean), filled with COPY in text form, a transaction per batch.
#include <libpq-fe.h>

#include <cinttypes>
#include <cstdio>

#include "export_schema.h"
#include "export_target.h"
#include "julian_days.h"

namespace kordin_tool {

namespace {

constexpr int64_t kUnixEpochDay = 2440588;
constexpr int64_t kMillisecondsPerDay = 86400000;

std::string postgres_type(const ExportColumn& column) {
  switch (column.type) {
    case 0:
    case 'L':
      return "boolean";
    case 'N':
    case 'F':
      return column.decimals < column.length
                 ? "numeric(" + std::to_string(column.length) + "," + std::to_string(column.decimals) + ")"
                 : "numeric";
    case 'D':
      return "date";
    case 'I':
      return "integer";
    case 'Y':
      return "numeric(19,4)";
    case 'B':
      return "double precision";
    case 'T':
      return "timestamp";
    case 'C':
    case 'M':
    case 'V':
      return "text";
    default:
      return "bytea";
  }
}

// Text as COPY's text form reads it.
void append_escaped(std::string& out, const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    switch (text[i]) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += text[i];
    }
  }
}

void append_value(std::string& out, const kordin_bulk_batch& batch, int32_t row, const ExportColumn& column) {
  char text[400];
  if (column.source < 0) {
    out += batch.deleted[row] ? 't' : 'f';
    return;
  }
  const kordin_bulk_column& values = batch.columns[column.source];
  if (values.nulls[row]) {
    out += "\\N";
    return;
  }
  switch (values.kind) {
    case KORDIN_BULK_INT64:
      std::snprintf(text, sizeof text, "%" PRId64, static_cast<const int64_t*>(values.values)[row]);
      out += text;
      break;
    case KORDIN_BULK_DOUBLE:
      // A number field with decimals prints as stored; the binary types with every digit.
      if (column.type == 'N' || column.type == 'F' || column.type == 'Y') {
        std::snprintf(text, sizeof text, "%.*f", column.type == 'Y' ? 4 : column.decimals,
                      static_cast<const double*>(values.values)[row]);
      } else {
        std::snprintf(text, sizeof text, "%.17g", static_cast<const double*>(values.values)[row]);
      }
      out += text;
      break;
    case KORDIN_BULK_DATE:
      out += iso_date_of_day(static_cast<const int32_t*>(values.values)[row]);
      break;
    case KORDIN_BULK_TIMESTAMP: {
      const int64_t milliseconds = static_cast<const int64_t*>(values.values)[row];
      const int64_t day = milliseconds >= 0 ? milliseconds / kMillisecondsPerDay
                                            : -((-milliseconds + kMillisecondsPerDay - 1) / kMillisecondsPerDay);
      const int64_t in_day = milliseconds - day * kMillisecondsPerDay;
      std::snprintf(text, sizeof text, " %02" PRId64 ":%02" PRId64 ":%02" PRId64 ".%03" PRId64, in_day / 3600000,
                    in_day / 60000 % 60, in_day / 1000 % 60, in_day % 1000);
      out += iso_date_of_day(kUnixEpochDay + day) + text;
      break;
    }
    case KORDIN_BULK_LOGICAL:
      out += static_cast<const uint8_t*>(values.values)[row] ? 't' : 'f';
      break;
    case KORDIN_BULK_TEXT:
      append_escaped(out, values.bytes + values.offsets[row],
                     static_cast<size_t>(values.offsets[row + 1] - values.offsets[row]));
      break;
    case KORDIN_BULK_BYTES:
      out += "\\\\x";
      for (int64_t i = values.offsets[row]; i < values.offsets[row + 1]; ++i) {
        std::snprintf(text, sizeof text, "%02x", static_cast<unsigned char>(values.bytes[i]));
        out += text;
      }
      break;
    default:
      out += "\\N";
  }
}

class PostgresTarget final : public ExportTarget {
 public:
  explicit PostgresTarget(PGconn* connection) : connection_(connection) {}
  ~PostgresTarget() override { PQfinish(connection_); }

  bool create(const std::string& table, const std::vector<ExportColumn>& columns, bool replace,
              std::string& error) override {
    table_ = table;
    columns_ = columns;
    std::string sql = replace ? "DROP TABLE IF EXISTS " + quoted_name(table) + "; " : "";
    sql += "CREATE TABLE " + quoted_name(table) + " (";
    for (size_t i = 0; i < columns.size(); ++i) {
      sql += (i ? ", " : "") + quoted_name(columns[i].name) + " " + postgres_type(columns[i]);
    }
    return run(sql + ")", PGRES_COMMAND_OK, error);
  }

  bool write(const kordin_bulk_batch& batch, const std::vector<bool>& keep, bool, std::string& error) override {
    if (!run("BEGIN", PGRES_COMMAND_OK, error)) return false;
    if (!run("COPY " + quoted_name(table_) + " FROM STDIN", PGRES_COPY_IN, error)) return abandon(error);
    std::string data;
    for (int32_t row = 0; row < batch.rows; ++row) {
      if (!keep[static_cast<size_t>(row)]) continue;
      for (size_t i = 0; i < columns_.size(); ++i) {
        if (i) data += '\t';
        append_value(data, batch, row, columns_[i]);
      }
      data += '\n';
    }
    if (PQputCopyData(connection_, data.data(), static_cast<int>(data.size())) != 1 ||
        PQputCopyEnd(connection_, nullptr) != 1) {
      error = PQerrorMessage(connection_);
      return abandon(error);
    }
    PGresult* result = PQgetResult(connection_);
    const bool copied = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!copied) error = PQresultErrorMessage(result);
    PQclear(result);
    while ((result = PQgetResult(connection_)) != nullptr) PQclear(result);
    if (!copied) return abandon(error);
    return run("COMMIT", PGRES_COMMAND_OK, error);
  }

  bool create_index(const ExportIndex& index, std::string& error) override {
    std::string sql = "CREATE INDEX " + quoted_name(index.name) + " ON " + quoted_name(table_) + " (";
    for (size_t i = 0; i < index.parts.size(); ++i) {
      const std::string column = quoted_name(index.parts[i].column);
      sql += (i ? ", " : "") + (index.parts[i].upper ? "upper(" + column + ")" : column);
    }
    return run(sql + ")", PGRES_COMMAND_OK, error);
  }

 private:
  bool run(const std::string& sql, ExecStatusType wanted, std::string& error) {
    PGresult* result = PQexec(connection_, sql.c_str());
    const bool done = PQresultStatus(result) == wanted;
    if (!done) error = PQresultErrorMessage(result);
    PQclear(result);
    while (!done && error.size() && error.back() == '\n') error.pop_back();
    return done;
  }

  bool abandon(std::string& error) {
    std::string ignored;
    run("ROLLBACK", PGRES_COMMAND_OK, ignored);
    while (!error.empty() && error.back() == '\n') error.pop_back();
    return false;
  }

  PGconn* connection_;
  std::string table_;
  std::vector<ExportColumn> columns_;
};

}  // namespace

std::unique_ptr<ExportTarget> open_postgres_target(const std::string& conninfo, std::string& error) {
  PGconn* connection = PQconnectdb(conninfo.c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    error = std::string("PostgreSQL: ") + PQerrorMessage(connection);
    while (!error.empty() && error.back() == '\n') error.pop_back();
    PQfinish(connection);
    return nullptr;
  }
  PQsetClientEncoding(connection, "UTF8");
  return std::make_unique<PostgresTarget>(connection);
}

}  // namespace kordin_tool
