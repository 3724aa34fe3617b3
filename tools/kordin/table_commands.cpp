// kordin info FILE and kordin list FILE: what the header says, and the records walked through
// the engine in natural or index order, those the filter and the condition let pass, for
// people or as CSV, TSV or JSON.
#include <cstdio>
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
  return facts.memo_file + (facts.memo_found ? "" : " (missing)");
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

// Walks the records in order and writes those that pass; false when a step failed.
bool walk(const TableFacts& facts, const Invocation& invocation, RecordWriter& writer,
          const std::vector<const TableField*>& columns) {
  const std::string where = encode(invocation.value("where"), facts.page);
  const bool no_deleted = invocation.has("no-deleted");
  std::string record(static_cast<size_t>(KDRECSIZE()), ' ');
  bool walked = KDTOP() != 0 || KDEOF() != 0;  // 0 without EOF: the first read failed
  for (; walked && !KDEOF(); walked = KDSKIP(1) != 0) {
    if (!KDRECORD(record.data())) return false;
    const bool deleted = record[0] == '*';
    if ((deleted && no_deleted) || !passes(where)) continue;
    std::vector<Value> values;
    for (const TableField* field : columns) values.push_back(field_value(facts, *field, record));
    writer.row(KDRECNO(), deleted, values);
  }
  return walked;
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
  const std::unique_ptr<RecordWriter> writer = make_writer(format, columns, invocation.has("recno"));
  const bool walked = walk(facts, invocation, *writer, columns);
  writer->finish();
  KDCLOSEALL();
  return print_engine_error() || !walked || memo_errors_seen() ? 1 : 0;
}

}  // namespace kordin_tool
