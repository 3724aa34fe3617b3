// The virtual table of the module `kordin` and its cursors.
//
//   CREATE VIRTUAL TABLE t USING kordin('cust.dbf', index='custname.ntx', encoding='cp866',
//                                       deleted=1, readonly=1)
//
// One column per field (C and M as TEXT trimmed, N as INTEGER without decimals else REAL, D as
// ISO TEXT, L as INTEGER 0/1, NULL where blank), the hidden column _deleted, and the record
// number as rowid. Records marked deleted are left out, as they are from an export, unless
// deleted=1.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <sqlite3ext.h>

#include "engine_calls.h"
#include "key_ranges.h"
#include "write_journal.h"

namespace kordin_sqlite {

struct VirtualTable {
  sqlite3_vtab base{};  // first: SQLite sees this struct as its own
  std::unique_ptr<TableLink> link;
  std::vector<KeyPlan> plans;  // one per index
  bool show_deleted = false;
  WriteJournal journal;
  bool appended = false;  // since the last commit: the header's record count is then stamped
  int deleted_column() const { return static_cast<int>(link->fields().size()); }
};

// The index numbers xBestIndex hands to xFilter: the plan in the low byte, flags above.
enum PlanBits : int {
  kPlanIndexMask = 0xFF,  // 0 a scan, n the n-th index, kRowidPlan one record
  kRowidPlan = 0xFF,
  kHasEqual = 0x100,
  kHasLower = 0x200,
  kHasUpper = 0x400,
  kReadMemos = 0x800,
};

// Sets the table's error message (sqlite3_mprintf) and returns `code`.
int fail(sqlite3_vtab* table, int code, const std::string& message);

int best_index(sqlite3_vtab* table, sqlite3_index_info* info);
int open_cursor(sqlite3_vtab* table, sqlite3_vtab_cursor** cursor);
int close_cursor(sqlite3_vtab_cursor* cursor);
int filter(sqlite3_vtab_cursor* cursor, int plan, const char* plan_text, int count, sqlite3_value** values);
int next(sqlite3_vtab_cursor* cursor);
int at_end(sqlite3_vtab_cursor* cursor);
int column(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int number);
int rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* number);
int update(sqlite3_vtab* table, int count, sqlite3_value** values, sqlite3_int64* new_rowid);
int roll_back(sqlite3_vtab* table);
// Ends a transaction: with records appended, stamps the record count into the header, where
// other programs read it (the engine itself counts from the file's length).
void end_transaction(VirtualTable& table);

// The module, registered as "kordin".
sqlite3_module& kordin_module();

}  // namespace kordin_sqlite
