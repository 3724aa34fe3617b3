// kordin info FILE and kordin list FILE: what the header says, and the records read in batches
// through the bulk read in natural or index order, those the filter and the condition let
// pass, for people or as CSV, TSV or JSON.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "field_values.h"
#include "index_access.h"
#include "record_output.h"
#include "session.h"
#include "table_facts.h"

namespace kordin_tool {

namespace {

void print_fields(const TableFacts& facts) {
  std::printf("%-11s %-4s %6s %4s %6s\n", "field", "type", "length", "dec", "offset");
  for (const TableField& f : facts.fields) {
    const char* note = f.system() ? "  (system field, not listed)"
                       : shown_as_hex(facts, f.type)
                           ? "  (a type the tool does not know: shown as hexadecimal)"
                           : "";
    std::printf("%-11s %-4c %6d %4d %6d%s\n", f.name.c_str(), f.type, f.length, f.decimals, f.offset, note);
  }
}

std::string code_page_line(const TableFacts& facts) {
  if (!facts.page) return facts.page_source;
  return std::to_string(facts.page->number) + " " + facts.page->name + " (" + facts.page_source + ")";
}

std::string memo_line(const TableFacts& facts) {
  if (facts.memo_file.empty()) return "none";
  if (facts.memo_found) return facts.memo_file;
  return facts.memo_file + " (" + (facts.memo_stand_in.empty() ? "missing" : facts.memo_stand_in + ", not a file") + ")";
}

// Opens the index and sets the filter and the condition: false when one is refused (the
// engine's error left for the caller to print).
bool apply_list_options(const Invocation& invocation, const TableFacts& facts) {
  const std::string index = invocation.value("index");
  const std::string filter = encode(invocation.value("filter"), facts.page);
  const std::string where = encode(invocation.value("where"), facts.page);
  if (!index.empty() && open_index_file(index) == 0) return false;
  if (!filter.empty() && KDFILTER(filter.c_str()) == 0) return false;
  char logical[3];
  return where.empty() || (KDEVAL(where.c_str()) && KDEVALLOGICAL(where.c_str(), logical));
}

bool passes(const std::string& where) {
  char logical[3] = {};
  return where.empty() || (KDEVALLOGICAL(where.c_str(), logical) && logical[1] == 'T');
}

using Batch = std::unique_ptr<kordin_bulk_batch, void (*)(kordin_bulk_batch*)>;

// Records from the current one on, as many as `rows`; null after an error.
Batch read_batch(const TableFacts& facts, int32_t rows) {
  const int32_t code_page = facts.page ? facts.page->number : KORDIN_BULK_TABLE_CODE_PAGE;
  return Batch(kordin_bulk_read(rows, code_page, kListFlags), kordin_bulk_free);
}

// A memo the batch could not read is null; read again through the engine, it says why (the
// error printed once, the exit code noted). The table is put back where the batch left it.
void report_memo_errors(const TableFacts& facts, const kordin_bulk_batch& batch,
                        const std::vector<const TableField*>& columns) {
  if (batch.memo_errors == 0) return;
  const int32_t next = batch.at_end ? 0 : KDRECNO();
  std::string record(static_cast<size_t>(KDRECSIZE()), ' ');
  for (int32_t row = 0; row < batch.rows; ++row) {
    for (const TableField* field : columns) {
      const kordin_bulk_column& column = batch.columns[field - facts.fields.data()];
      if (field->type != 'M' || column.nulls[row] != KORDIN_BULK_INVALID || !KDGO(batch.recnos[row])) continue;
      KDRECORD(record.data());
      field_value(facts, *field, record);
    }
  }
  if (next != 0) KDGO(next);
}

// The records one by one where a condition is tested where each stands, the record then read
// alone; false when a step failed.
bool walk_testing(const TableFacts& facts, const std::string& where, bool no_deleted, RecordWriter& writer,
                  const std::vector<const TableField*>& columns) {
  while (!KDEOF()) {
    if (!passes(where)) {
      if (!KDSKIP(1)) return false;
      continue;
    }
    const Batch batch = read_batch(facts, 1);
    if (!batch) return false;
    report_memo_errors(facts, *batch, columns);
    writer.rows(*batch, no_deleted);
  }
  return true;
}

// The records in batches; false when a read failed.
bool walk_in_batches(const TableFacts& facts, bool no_deleted, RecordWriter& writer,
                     const std::vector<const TableField*>& columns) {
  // Memo texts come inline, each as long as it is: fewer rows a batch then hold memory down.
  constexpr int32_t kBatchRows = 8192, kBatchRowsWithMemos = 256;
  const bool memos = std::any_of(columns.begin(), columns.end(), [](const TableField* f) { return f->type == 'M'; });
  for (;;) {
    const Batch batch = read_batch(facts, memos ? kBatchRowsWithMemos : kBatchRows);
    if (!batch) return false;
    report_memo_errors(facts, *batch, columns);
    writer.rows(*batch, no_deleted);
    if (batch->at_end) return true;
  }
}

// Reads the records in order and writes those that pass; false when a read failed.
bool walk(const TableFacts& facts, const Invocation& invocation, RecordWriter& writer,
          const std::vector<const TableField*>& columns) {
  const std::string where = encode(invocation.value("where"), facts.page);
  const bool no_deleted = invocation.has("no-deleted");
  if (!KDTOP() && !KDEOF()) return false;  // the first read failed
  if (KDEOF()) return true;
  if (!where.empty()) return walk_testing(facts, where, no_deleted, writer, columns);
  return walk_in_batches(facts, no_deleted, writer, columns);
}

}  // namespace

int run_info(const Invocation& invocation) {
  TableFacts facts;
  if (!open_table_with_facts(invocation.at(0), invocation.value("encoding"), false, facts)) return 1;
  std::printf("table      %s\n", invocation.at(0).c_str());
  std::printf("version    0x%02X %s\n", facts.version, version_meaning(facts.version).c_str());
  std::printf("code page  %s\n", code_page_line(facts).c_str());
  std::printf("memo file  %s\n", memo_line(facts).c_str());
  std::printf("updated    %04d-%02d-%02d\n", facts.year, facts.month, facts.day);
  std::printf("records    %d\n", KDNUMRECS());
  std::printf("length     %d bytes a record\n", KDRECSIZE());
  print_fields(facts);
  KDCLOSE();
  return print_engine_error() ? 1 : 0;
}

int run_list(const Invocation& invocation) {
  Format format = Format::kTable;
  if (invocation.has("format") && !format_named(invocation.value("format"), format)) {
    std::fprintf(stderr, "kordin: --format is table, csv, tsv, json or jsonl\n");
    return 2;
  }
  TableFacts facts;
  if (!open_table_with_facts(invocation.at(0), invocation.value("encoding"), false, facts)) return 1;
  if (!apply_list_options(invocation, facts)) {
    if (!print_engine_error() && failure_code() == kNo) complain(kBadData, "the condition is not logical");
    KDCLOSEALL();
    return 1;
  }
  std::vector<const TableField*> columns;
  for (const TableField& field : facts.fields) {
    if (!field.system()) columns.push_back(&field);
  }
  const std::unique_ptr<RecordWriter> writer = make_writer(format, facts, columns, invocation.has("recno"));
  const bool walked = walk(facts, invocation, *writer, columns);
  writer->finish();
  KDCLOSEALL();
  const bool failed = print_engine_error() || !walked;
  const int error = last_engine_error();
  if (failed && invocation.has("index") && (error == 1900 || error == 908 || error == 924)) {
    // A walk of the index that fails (a skip, a corrupt or unreadable page) most often follows
    // a table changed without its index.
    std::fprintf(stderr, "kordin: %s may be stale: kordin check %s %s tells\n", invocation.value("index").c_str(),
                 invocation.at(0).c_str(), invocation.value("index").c_str());
  }
  return failed || memo_errors_seen() ? 1 : 0;
}

}  // namespace kordin_tool
