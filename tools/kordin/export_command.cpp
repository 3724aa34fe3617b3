// kordin export: a table copied into a SQL database, a batch at a time through the bulk read.
// Blank dates and numbers and overflow stars become NULL; a value the bulk read finds to be no
// value of its type (a date that is no calendar date, letters in a number, a memo that cannot
// be read) is NULL too, and is reported with its record and field.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "command.h"
#include "exit_codes.h"
#include "export_schema.h"
#include "export_target.h"
#include "kordin_bulk.h"
#include "session.h"
#include "table_facts.h"

namespace kordin_tool {

namespace {

constexpr int32_t kDefaultBatch = 10000;

struct ExportRun {
  const TableFacts& facts;
  ExportTarget& target;
  const std::vector<ExportColumn>& columns;
  bool with_deleted;
  int32_t batch_rows;
  bool progress;
  int16_t area;  // the table's work area
  int32_t code_page;
  bool memos;
  int64_t written = 0;
  int64_t untyped = 0;
};

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(std::string(" \0", 2)) + 1);
  return text;
}

std::string why_untyped(char type) {
  switch (type) {
    case 'N':
    case 'F':
      return "is not a number";
    case 'D':
      return "is not a calendar date";
    case 'L':
      return "is not a logical";
    case 'M':
      return "names a memo that cannot be read";
    default:
      return "is no value of its type";
  }
}

// Reports each value of the batch that the bulk read found to be no value of its type (not a
// blank or overflow stars), with its record, field and stored text.
void report_untyped(ExportRun& run, const kordin_bulk_batch& batch, const std::vector<bool>& keep) {
  if (batch.invalid == 0) return;
  for (int32_t row = 0; row < batch.rows; ++row) {
    if (!keep[static_cast<size_t>(row)]) continue;
    for (const ExportColumn& column : run.columns) {
      if (column.source < 0 || batch.columns[column.source].nulls[row] != KORDIN_BULK_INVALID) continue;
      KDGO(batch.recnos[row]);
      const TableField& field = run.facts.fields[static_cast<size_t>(column.source)];
      const std::string stored = trimmed(text_of(KDFIELD(field.engine_name.c_str())));
      ++run.untyped;
      std::fprintf(stderr, "%skordin: record %d, %s (%c %d): '%s' %s; exported as NULL\n", run.progress ? "\n" : "",
                   batch.recnos[row], field.name.c_str(), column.type, field.length, stored.c_str(),
                   why_untyped(column.type).c_str());
    }
  }
}

// The records from `first` on (the bulk read gives each row whole, as one write left it), with
// the rows to copy in `keep`, and `next` where the next batch starts (0 at the end). Null after
// an error.
kordin_bulk_batch* read_rows(ExportRun& run, int32_t first, int32_t& next, std::vector<bool>& keep) {
  KDSELECTDBF(run.area);
  if (!KDGO(first)) return nullptr;
  kordin_bulk_batch* batch = kordin_bulk_read(run.batch_rows, run.code_page, run.memos ? KORDIN_BULK_MEMOS : 0u);
  if (!batch) return nullptr;
  next = batch->at_end || batch->rows == 0 ? 0 : KDRECNO();
  keep.assign(static_cast<size_t>(batch->rows), false);
  for (int32_t row = 0; row < batch->rows; ++row) keep[static_cast<size_t>(row)] = run.with_deleted || !batch->deleted[row];
  return batch;
}

bool copy_records(ExportRun& run, std::string& error) {
  const int32_t total = KDNUMRECS();
  for (int32_t first = total > 0 ? 1 : 0; first != 0;) {
    std::vector<bool> keep;
    int32_t next = 0;
    kordin_bulk_batch* batch = read_rows(run, first, next, keep);
    if (!batch) return false;
    report_untyped(run, *batch, keep);
    const bool written = run.target.write(*batch, keep, run.with_deleted, error);
    for (const bool kept : keep) run.written += kept;
    kordin_bulk_free(batch);
    if (!written) return false;
    if (run.progress) std::fprintf(stderr, "\rkordin export: %d of %d records", next ? next - 1 : total, total);
    first = next;
  }
  if (run.progress) std::fprintf(stderr, "\n");
  return true;
}

}  // namespace

int run_export(const Invocation& invocation) {
  const std::string& file = invocation.at(0);
  const std::string destination = invocation.value("to");
  if (destination.empty()) return 2;
  const int32_t batch_rows = invocation.has("batch") ? record_number_argument(invocation.value("batch")) : kDefaultBatch;
  if (batch_rows <= 0) {
    std::fprintf(stderr, "kordin: --batch takes a positive number of records\n");
    return 2;
  }
  TableFacts facts;
  if (!open_table_with_facts(file, invocation.value("encoding"), false, facts)) return 1;
  std::string index_key;
  if (invocation.has("index")) {
    const int16_t index = KDUSENTX(invocation.value("index").c_str());
    if (!index) return print_engine_error(), 1;
    index_key = text_of(KDNTXEXPR(index));
    KDNTXDESELECT();  // the records go in record order, read straight from the file
  }
  std::string error;
  std::unique_ptr<ExportTarget> target = open_export_target(destination, error);
  if (!target) {
    std::fprintf(stderr, "kordin: %s\n", error.c_str());
    note_failure(kInputOutput);
    return 1;
  }
  const bool postgres = destination.rfind("sqlite:", 0) != 0;
  std::string table = invocation.has("table") ? invocation.value("table") : std::filesystem::path(file).stem().string();
  const bool with_deleted = invocation.has("deleted");
  const std::vector<ExportColumn> columns = export_columns(facts, postgres, with_deleted);
  if (!target->create(table, columns, invocation.has("replace"), error)) {
    std::fprintf(stderr, "kordin: table %s: %s\n", table.c_str(), error.c_str());
    note_failure(kBadData);
    return 1;
  }
  bool memos = false;
  for (const ExportColumn& column : columns) memos = memos || column.type == 'M';
  KDSETLOCKS(0);
  const int16_t area = KDDBFCURRENT();
  ExportRun run{facts, *target, columns, with_deleted, batch_rows, isatty(STDERR_FILENO) != 0, area,
                facts.page ? facts.page->number : KORDIN_BULK_TABLE_CODE_PAGE, memos};
  if (!copy_records(run, error)) {
    if (!print_engine_error()) {
      std::fprintf(stderr, "\nkordin: %s\n", error.c_str());
      note_failure(kInputOutput);
    }
    return 1;
  }
  if (!index_key.empty()) {
    const std::string name = table + "_" + std::filesystem::path(invocation.value("index")).stem().string();
    const std::optional<ExportIndex> index = index_for_key(index_key, columns, name);
    if (!index) {
      std::fprintf(stderr, "kordin: the key %s has no SQL form: no index made\n", index_key.c_str());
    } else if (!target->create_index(*index, error)) {
      std::fprintf(stderr, "kordin: index %s: %s\n", name.c_str(), error.c_str());
      note_failure(kInputOutput);
      return 1;
    }
  }
  std::printf("%lld records of %s exported to table %s\n", static_cast<long long>(run.written), file.c_str(),
              table.c_str());
  if (run.untyped == 0) return 0;
  note_failure(kBadData);
  return 1;
}

}  // namespace kordin_tool
