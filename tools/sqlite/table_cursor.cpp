// Cursors: a scan in record order, a range of an index, or one record. Rows come a batch at a
// time from the engine's bulk read; between batches a cursor keeps only where it goes on, so
// several cursors (a join of the table with itself) share the one work area.
#include <algorithm>

#include "sql_values.h"
#include "virtual_table.h"

SQLITE_EXTENSION_INIT3

namespace kordin_sqlite {

namespace {

constexpr int32_t kScanBatch = 4096;
constexpr int32_t kFirstIndexBatch = 16;

struct Cursor {
  sqlite3_vtab_cursor base{};  // first: SQLite sees this struct as its own
  kordin_bulk_batch* batch = nullptr;
  int32_t row = 0;
  int16_t order = 0;          // 0 record order, n the n-th index named
  int32_t resume = 0;         // where the next batch starts
  int32_t stop = 0;           // the record where an index range ends (0: at the end)
  int32_t batch_rows = kScanBatch;
  bool memos = false;
  bool single = false;        // one record: the batch holds it
  bool finished = false;      // the engine has no more rows
  bool eof = true;

  void reset() {
    kordin_bulk_free(batch);
    batch = nullptr;
    row = 0, order = 0, resume = 0, stop = 0, batch_rows = kScanBatch;
    memos = single = finished = false;
    eof = true;
  }
  VirtualTable& table() { return *reinterpret_cast<VirtualTable*>(base.pVtab); }
  ~Cursor() { kordin_bulk_free(batch); }
};

Cursor& cursor_of(sqlite3_vtab_cursor* base) { return *reinterpret_cast<Cursor*>(base); }

int engine_failure(Cursor& cursor) {
  const EngineError error = take_engine_error();
  return fail(cursor.base.pVtab, error.number == kErrorBusy ? SQLITE_BUSY : SQLITE_ERROR,
              "kordin: " + (error.text.empty() ? std::string("the read failed") : error.text));
}

// The next batch from where the cursor stopped.
int fetch(Cursor& cursor, int32_t from) {
  kordin_bulk_free(cursor.batch);
  cursor.batch = nullptr;
  cursor.row = 0;
  if (cursor.finished) return SQLITE_OK;
  TableLink& link = *cursor.table().link;
  if (!link.select(cursor.order)) return engine_failure(cursor);
  const TableLink::BatchRead read = link.read_batch(from, cursor.batch_rows, cursor.memos);
  cursor.batch = read.batch;
  if (!cursor.batch) return engine_failure(cursor);
  cursor.resume = cursor.single ? 0 : read.resume;
  cursor.finished = cursor.resume == 0;
  // Index ranges start small (an equality finds a few records) and grow.
  cursor.batch_rows = std::min(kScanBatch, cursor.batch_rows * 4);
  return SQLITE_OK;
}

// Moves to the first row at or after the current one the cursor shows.
int settle(Cursor& cursor) {
  for (;;) {
    if (!cursor.batch || cursor.row >= cursor.batch->rows) {
      if (cursor.finished || !cursor.batch) {
        cursor.eof = true;
        return SQLITE_OK;
      }
      const int fetched = fetch(cursor, cursor.resume);
      if (fetched != SQLITE_OK) return fetched;
      continue;
    }
    const int32_t record = cursor.batch->recnos[cursor.row];
    if (cursor.stop != 0 && record == cursor.stop) {
      cursor.eof = true;
      return SQLITE_OK;
    }
    if (cursor.table().show_deleted || !cursor.batch->deleted[cursor.row]) {
      cursor.eof = false;
      return SQLITE_OK;
    }
    ++cursor.row;
  }
}

// Sets the cursor on an index range; false when a bound cannot be sought (the values of the
// wrong type): the cursor then scans.
bool start_range(Cursor& cursor, int plan, sqlite3_value** values, int32_t& first) {
  VirtualTable& table = cursor.table();
  const int slot = (plan & kPlanIndexMask) - 1;
  const KeyPlan& key = table.plans[static_cast<size_t>(slot)];
  const FieldInfo& field = table.link->fields()[static_cast<size_t>(key.field)];
  const CodePage* page = table.link->page();
  const bool equal = plan & kHasEqual;
  sqlite3_value* low = equal || (plan & kHasLower) ? values[0] : nullptr;
  sqlite3_value* high = equal ? values[0] : (plan & kHasUpper) ? values[(plan & kHasLower) ? 1 : 0] : nullptr;
  std::optional<std::string> from = low ? lower_key(key, field, page, low, equal) : std::string();
  std::optional<std::string> past = high ? past_key(key, field, page, high, equal) : std::string();
  if (!from || !past) return false;
  cursor.order = static_cast<int16_t>(slot + 1);
  if (!table.link->select(cursor.order)) return false;
  cursor.stop = past->empty() ? 0 : table.link->seek_first_not_less(*past);
  first = table.link->seek_first_not_less(*from);
  if (first == 0 || first == cursor.stop) cursor.finished = true;
  cursor.batch_rows = kFirstIndexBatch;
  return true;
}

}  // namespace

int open_cursor(sqlite3_vtab*, sqlite3_vtab_cursor** result) {
  *result = &(new Cursor())->base;
  return SQLITE_OK;
}

int close_cursor(sqlite3_vtab_cursor* base) {
  delete &cursor_of(base);
  return SQLITE_OK;
}

int filter(sqlite3_vtab_cursor* base, int plan, const char*, int, sqlite3_value** values) {
  Cursor& cursor = cursor_of(base);
  TableLink& link = *cursor.table().link;
  cursor.reset();
  cursor.memos = plan & kReadMemos;
  int32_t first = 1;  // record order starts at record 1
  const int chosen = plan & kPlanIndexMask;
  if (chosen == kRowidPlan) {
    const sqlite3_int64 wanted = sqlite3_value_int64(values[0]);
    cursor.single = true;
    cursor.batch_rows = 1;
    if (sqlite3_value_numeric_type(values[0]) != SQLITE_INTEGER || wanted < 1 || wanted > link.record_count()) {
      cursor.eof = true;
      return SQLITE_OK;
    }
    first = static_cast<int32_t>(wanted);
  } else if (chosen == 0 || !start_range(cursor, plan, values, first)) {
    cursor.order = 0;
    cursor.stop = 0;
    cursor.finished = false;
    cursor.batch_rows = kScanBatch;
    if (link.record_count() == 0) cursor.finished = true;
  }
  if (cursor.finished) {
    cursor.eof = true;
    return SQLITE_OK;
  }
  // An index range reads on from where its seek left the table.
  const int fetched = fetch(cursor, cursor.order != 0 ? 0 : first);
  if (fetched != SQLITE_OK) return fetched;
  return settle(cursor);
}

int next(sqlite3_vtab_cursor* base) {
  Cursor& cursor = cursor_of(base);
  ++cursor.row;
  return settle(cursor);
}

int at_end(sqlite3_vtab_cursor* base) { return cursor_of(base).eof ? 1 : 0; }

int rowid(sqlite3_vtab_cursor* base, sqlite3_int64* number) {
  Cursor& cursor = cursor_of(base);
  *number = cursor.batch->recnos[cursor.row];
  return SQLITE_OK;
}

int column(sqlite3_vtab_cursor* base, sqlite3_context* context, int number) {
  Cursor& cursor = cursor_of(base);
  // An UPDATE asks for the columns it does not set this way: they are then not written.
  if (sqlite3_vtab_nochange(context)) return SQLITE_OK;
  const int32_t row = cursor.row;
  if (number >= cursor.batch->column_count) {
    sqlite3_result_int(context, cursor.batch->deleted[row] ? 1 : 0);
    return SQLITE_OK;
  }
  const kordin_bulk_column& values = cursor.batch->columns[number];
  if (values.nulls[row]) return SQLITE_OK;  // NULL
  switch (values.kind) {
    case KORDIN_BULK_INT64:
      sqlite3_result_int64(context, static_cast<const int64_t*>(values.values)[row]);
      break;
    case KORDIN_BULK_DOUBLE:
      sqlite3_result_double(context, static_cast<const double*>(values.values)[row]);
      break;
    case KORDIN_BULK_DATE: {
      char iso[kordin_tool::kIsoDateLength];
      if (kordin_tool::format_iso_date(static_cast<const int32_t*>(values.values)[row], iso)) {
        sqlite3_result_text(context, iso, kordin_tool::kIsoDateLength, SQLITE_TRANSIENT);
      }
      break;
    }
    case KORDIN_BULK_TIMESTAMP:
      sqlite3_result_int64(context, static_cast<const int64_t*>(values.values)[row]);
      break;
    case KORDIN_BULK_LOGICAL:
      sqlite3_result_int(context, static_cast<const uint8_t*>(values.values)[row]);
      break;
    case KORDIN_BULK_TEXT:
    case KORDIN_BULK_BYTES: {
      const char* start = values.bytes + values.offsets[row];
      const int length = static_cast<int>(values.offsets[row + 1] - values.offsets[row]);
      if (values.kind == KORDIN_BULK_TEXT) {
        sqlite3_result_text(context, start, length, SQLITE_TRANSIENT);
      } else {
        sqlite3_result_blob(context, start, length, SQLITE_TRANSIENT);
      }
      break;
    }
    default:
      break;
  }
  return SQLITE_OK;
}

}  // namespace kordin_sqlite
