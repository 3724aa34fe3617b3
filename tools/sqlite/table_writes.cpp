// INSERT, UPDATE and DELETE through the engine: each record changed under its record lock in
// lock mode 2, the keys of every index of the table kept, a busy lock answered with
// SQLITE_BUSY, a value that does not fit its field refused with SQLITE_CONSTRAINT before
// anything is written.
#include <vector>

#include "kordin.h"
#include "sql_values.h"
#include "virtual_table.h"

SQLITE_EXTENSION_INIT3

namespace kordin_sqlite {

namespace {

int engine_failure(sqlite3_vtab* base, const char* doing) {
  const EngineError error = take_engine_error();
  const int code = error.number == kErrorBusy ? SQLITE_BUSY : SQLITE_ERROR;
  return fail(base, code, std::string("kordin: ") + doing + ": " + (error.text.empty() ? "refused" : error.text));
}

std::string current_record() {
  std::string bytes(static_cast<size_t>(KDRECSIZE()), '\0');
  if (!KDRECORD(bytes.data())) bytes.clear();
  return bytes;
}

// The record `before` with the memo references of `now`: the memo blocks `before` named may
// hold other text by now.
std::string keep_memo_references(const std::vector<FieldInfo>& fields, std::string before, const std::string& now) {
  for (const FieldInfo& field : fields) {
    const size_t end = static_cast<size_t>(field.offset + field.length);
    if (field.type == 'M' && end <= before.size() && end <= now.size()) {
      before.replace(static_cast<size_t>(field.offset), static_cast<size_t>(field.length), now, static_cast<size_t>(field.offset),
                     static_cast<size_t>(field.length));
    }
  }
  return before;
}

// The values of the row checked against their fields; unchanged columns of an UPDATE have no
// write.
struct RowWrite {
  std::vector<std::pair<size_t, FieldWrite>> fields;
  int deleted = -1;  // -1 unchanged, else 0 or 1
};

int check_row(VirtualTable& table, sqlite3_value** values, RowWrite& row) {
  const auto& fields = table.link->fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    if (sqlite3_value_nochange(values[i])) continue;
    FieldWrite write;
    std::string why;
    if (!check_field_value(fields[i], table.link->page(), values[i], write, why)) {
      return fail(&table.base, SQLITE_CONSTRAINT, "kordin: " + why);
    }
    row.fields.emplace_back(i, std::move(write));
  }
  sqlite3_value* deleted = values[fields.size()];
  if (!sqlite3_value_nochange(deleted) && sqlite3_value_type(deleted) != SQLITE_NULL) {
    row.deleted = sqlite3_value_int64(deleted) != 0 ? 1 : 0;
  }
  return SQLITE_OK;
}

bool replace(const FieldInfo& field, const FieldWrite& write) {
  const char* name = field.name.c_str();
  switch (write.kind) {
    case FieldWrite::kBlank:
      return field.type == 'M' ? KDMEMOCLEAR(name) != 0 : KDREPLSTRING(name, "") != 0;
    case FieldWrite::kText:
      return KDREPLSTRING(name, write.text.c_str()) != 0;
    case FieldWrite::kMemo:
      return write.text.empty() ? KDMEMOCLEAR(name) != 0 : KDREPLMEMO(name, write.text.c_str()) != 0;
    case FieldWrite::kNumber:
      return KDREPLDOUBLE(name, &write.number) != 0;
    case FieldWrite::kLogical:
      return KDREPLLOGICAL(name, write.flag ? -1 : 0) != 0;
    case FieldWrite::kDate:
      return KDREPLDATE(name, write.text.c_str()) != 0;
  }
  return false;
}

bool apply(VirtualTable& table, const RowWrite& row) {
  for (const auto& [number, write] : row.fields) {
    if (!replace(table.link->fields()[number], write)) return false;
  }
  if (!KDWRITE()) return false;
  if (row.deleted == 1 && !KDDELETED()) return KDDELETEREC() != 0;
  if (row.deleted == 0 && KDDELETED()) return KDRECALL() != 0;
  return true;
}

// Goes to the record, locks it and reads it again under the lock.
bool lock_record(TableLink& link, int32_t record) {
  return link.select(0) && KDGO(record) && KDLOCKRECORD() && KDGO(record);
}

int insert(VirtualTable& table, sqlite3_value** values, sqlite3_int64* new_rowid) {
  if (sqlite3_value_type(values[1]) != SQLITE_NULL) {
    return fail(&table.base, SQLITE_CONSTRAINT, "kordin: the rowid is the record number: an INSERT appends, it takes none");
  }
  RowWrite row;
  const int checked = check_row(table, values + 2, row);
  if (checked != SQLITE_OK) return checked;
  if (!table.link->select(0) || !KDAPPENDBLANK()) return engine_failure(&table.base, "append");
  const int32_t record = KDRECNO();
  const bool written = apply(table, row);
  table.journal.appended(record, current_record());
  table.appended = true;
  KDUNLOCK();
  if (!written) return engine_failure(&table.base, "write");
  *new_rowid = record;
  return SQLITE_OK;
}

int change(VirtualTable& table, int32_t record, const RowWrite& row) {
  if (!lock_record(*table.link, record)) {
    const int failed = engine_failure(&table.base, "lock");
    KDUNLOCK();
    return failed;
  }
  const std::string before = current_record();
  const bool written = apply(table, row);
  table.journal.changed(record, before, current_record());
  KDUNLOCK();
  return written ? SQLITE_OK : engine_failure(&table.base, "write");
}

}  // namespace

int update(sqlite3_vtab* base, int count, sqlite3_value** values, sqlite3_int64* new_rowid) {
  VirtualTable& table = *reinterpret_cast<VirtualTable*>(base);
  if (!table.link->writable()) return fail(base, SQLITE_READONLY, "kordin: the table is open read-only");
  take_engine_error();
  if (count == 1) {
    RowWrite row;
    row.deleted = 1;
    return change(table, static_cast<int32_t>(sqlite3_value_int64(values[0])), row);
  }
  if (sqlite3_value_type(values[0]) == SQLITE_NULL) return insert(table, values, new_rowid);
  if (sqlite3_value_int64(values[0]) != sqlite3_value_int64(values[1])) {
    return fail(base, SQLITE_CONSTRAINT, "kordin: the rowid is the record number and does not change");
  }
  RowWrite row;
  const int checked = check_row(table, values + 2, row);
  if (checked != SQLITE_OK) return checked;
  return change(table, static_cast<int32_t>(sqlite3_value_int64(values[0])), row);
}

int roll_back(sqlite3_vtab* base) {
  VirtualTable& table = *reinterpret_cast<VirtualTable*>(base);
  take_engine_error();
  for (const auto& [record, entry] : table.journal.entries()) {
    if (!lock_record(*table.link, record)) continue;  // held by another program: left as it is
    std::string now = current_record();
    if (now == entry.after) {
      if (entry.before.empty()) {
        KDDELETEREC();
      } else {
        // The fields and mark as they were; the memo references as they are now.
        const std::string restored = keep_memo_references(table.link->fields(), entry.before, now);
        KDREPLRECORD(restored.data());
        KDWRITE();
      }
    }
    KDUNLOCK();
  }
  end_transaction(table);
  return SQLITE_OK;
}

void end_transaction(VirtualTable& table) {
  table.journal.commit();
  if (table.appended && table.link->select(0)) KDWRITEHDR();
  table.appended = false;
  take_engine_error();
}

}  // namespace kordin_sqlite
