#include "bulk/batch_builder.h"

#include <algorithm>
#include <cstring>

#include "bulk/field_values.h"
#include "memo/memo_reference.h"
#include "memo/stored_memo.h"
#include "memo/text_layout.h"

namespace kordin::bulk {

namespace {

// The longest memo a batch holds inline: what the memo file holds, up to 1 GB.
constexpr uint32_t kMostMemo = 1u << 30;
constexpr char kBinaryObject[] = "(binary object)";
constexpr double kCurrencyUnits = 10000.0;

template <typename T>
void* data_of(std::vector<T>& values) {
  return values.empty() ? nullptr : values.data();
}

void* values_of(kordin_bulk_kind kind, ColumnValues& values) {
  switch (kind) {
    case KORDIN_BULK_INT64:
    case KORDIN_BULK_TIMESTAMP:
      return data_of(values.integers);
    case KORDIN_BULK_DOUBLE:
      return data_of(values.doubles);
    case KORDIN_BULK_DATE:
      return data_of(values.days);
    case KORDIN_BULK_LOGICAL:
      return data_of(values.logicals);
    default:
      return nullptr;
  }
}

// Room for the rows of one column's kind (of text and bytes, as many as the field holds).
void reserve(const ColumnPlan& column, ColumnValues& values, size_t rows) {
  const kordin_bulk_kind kind = column.kind;
  values.nulls.reserve(rows);
  switch (kind) {
    case KORDIN_BULK_INT64:
    case KORDIN_BULK_TIMESTAMP:
      values.integers.reserve(rows);
      return;
    case KORDIN_BULK_DOUBLE:
      values.doubles.reserve(rows);
      return;
    case KORDIN_BULK_DATE:
      values.days.reserve(rows);
      return;
    case KORDIN_BULK_LOGICAL:
      values.logicals.reserve(rows);
      return;
    case KORDIN_BULK_TEXT:
    case KORDIN_BULK_BYTES:
      values.offsets.reserve(rows + 1);
      if (!column.memo) values.bytes.reserve(rows * column.length);
      return;
    default:
      return;
  }
}

// A null of the column's kind: a zero value (or an empty text) and why there is none.
void add_null(kordin_bulk_kind kind, ColumnValues& values, uint8_t why = KORDIN_BULK_BLANK) {
  values.nulls.push_back(why);
  switch (kind) {
    case KORDIN_BULK_INT64:
    case KORDIN_BULK_TIMESTAMP:
      values.integers.push_back(0);
      return;
    case KORDIN_BULK_DOUBLE:
      values.doubles.push_back(0);
      return;
    case KORDIN_BULK_DATE:
      values.days.push_back(0);
      return;
    case KORDIN_BULK_LOGICAL:
      values.logicals.push_back(0);
      return;
    case KORDIN_BULK_TEXT:
    case KORDIN_BULK_BYTES:
      values.offsets.push_back(static_cast<int64_t>(values.bytes.size()));
      return;
    default:
      return;
  }
}

template <typename T>
void push(std::vector<T>& column, std::vector<uint8_t>& nulls, T value) {
  column.push_back(value);
  nulls.push_back(0);
}

// A number field: int64 or double as the plan says, null when the bytes are no number.
void add_decimal(kordin_bulk_kind kind, ColumnValues& values, std::string_view bytes) {
  if (kind == KORDIN_BULK_INT64) {
    int64_t number = 0;
    if (decimal_as_int64(bytes, number)) return push(values.integers, values.nulls, number);
  } else {
    double number = 0;
    if (decimal_as_double(bytes, number)) return push(values.doubles, values.nulls, number);
  }
  add_null(kind, values, missing_value('N', bytes));
}

// Visual FoxPro's binary fields: I, Y, B and T.
void add_binary_number(char type, ColumnValues& values, std::string_view bytes) {
  const uint64_t bits = little_endian(bytes);
  switch (type) {
    case 'I':
      return push(values.integers, values.nulls, static_cast<int64_t>(static_cast<int32_t>(bits)));
    case 'Y':
      return push(values.doubles, values.nulls, static_cast<double>(static_cast<int64_t>(bits)) / kCurrencyUnits);
    case 'B': {
      double number = 0;
      std::memcpy(&number, &bits, sizeof number);
      return push(values.doubles, values.nulls, number);
    }
    default: {
      int64_t milliseconds = 0;
      if (foxpro_timestamp(bytes, milliseconds)) return push(values.integers, values.nulls, milliseconds);
      add_null(KORDIN_BULK_TIMESTAMP, values);
    }
  }
}

}  // namespace

BatchBuilder::BatchBuilder(engine::WorkArea& area, TablePlan plan, const TextDecoder& decoder,
                           size_t expected_rows)
    : area_(area), plan_(std::move(plan)), decoder_(decoder), storage_(std::make_unique<BatchStorage>()) {
  storage_->values.resize(plan_.columns.size());
  for (size_t i = 0; i < plan_.columns.size(); ++i) reserve(plan_.columns[i], storage_->values[i], expected_rows);
  storage_->recnos.reserve(expected_rows);
  storage_->deleted.reserve(expected_rows);
}

bool BatchBuilder::null_flag(int bit, std::string_view record) const {
  if (bit < 0 || plan_.null_flags < 0) return false;
  const size_t byte = static_cast<size_t>(plan_.null_flags + bit / 8);
  return byte < record.size() && (static_cast<unsigned char>(record[byte]) >> (bit % 8) & 1) != 0;
}

void BatchBuilder::add_text(ColumnValues& values, std::string_view bytes) {
  decoder_.append(bytes, values.bytes);
  values.offsets.push_back(static_cast<int64_t>(values.bytes.size()));
  values.nulls.push_back(0);
}

// The memo's text; null without one, and null (counted) when it cannot be read.
void BatchBuilder::add_memo(ColumnValues& values, std::string_view reference) {
  const int64_t block = memo::memo_block_in(area_.foxpro_layout != 0, reference);
  if (block <= 0) return add_null(KORDIN_BULK_TEXT, values);
  memo::StoredMemo kind = memo::StoredMemo::kText;
  if (memo::read_any_memo(area_, block, kMostMemo, memo_, kind) < 0) {
    ++memo_errors_;
    return add_null(KORDIN_BULK_TEXT, values, KORDIN_BULK_INVALID);
  }
  if (kind == memo::StoredMemo::kObject) {
    values.bytes += kBinaryObject;
    values.offsets.push_back(static_cast<int64_t>(values.bytes.size()));
    values.nulls.push_back(0);
    return;
  }
  memo::replace_soft_returns(memo_);
  add_text(values, memo_);
}

void BatchBuilder::add_value(const ColumnPlan& column, ColumnValues& values, std::string_view record) {
  std::string_view bytes = record.substr(std::min<size_t>(record.size(), column.offset), column.length);
  if (null_flag(column.null_bit, record)) return add_null(column.kind, values);
  if (column.kind == KORDIN_BULK_BYTES) {
    values.bytes.append(bytes);
    values.offsets.push_back(static_cast<int64_t>(values.bytes.size()));
    values.nulls.push_back(0);
    return;
  }
  switch (column.type) {
    case 'N':
    case 'F':
      return add_decimal(column.kind, values, bytes);
    case 'D': {
      int32_t day = 0;
      if (date_as_day(bytes, day)) return push(values.days, values.nulls, day);
      return add_null(column.kind, values, missing_value('D', bytes));
    }
    case 'L': {
      uint8_t truth = 0;
      if (logical_value(bytes, truth)) return push(values.logicals, values.nulls, truth);
      return add_null(column.kind, values, missing_value('L', bytes));
    }
    case 'M':
      if (column.memo) return add_memo(values, bytes);
      return add_null(column.kind, values);
    case 'I':
    case 'Y':
    case 'B':
    case 'T':
      return add_binary_number(column.type, values, bytes);
    case 'V':
      if (null_flag(column.varlength_bit, record) && !bytes.empty()) {
        bytes = bytes.substr(0, std::min<size_t>(static_cast<unsigned char>(bytes.back()), bytes.size() - 1));
      }
      return add_text(values, trimmed(bytes, false));
    default:
      return add_text(values, trimmed(bytes, false));
  }
}

void BatchBuilder::add(std::string_view record, int32_t number) {
  storage_->recnos.push_back(number);
  storage_->deleted.push_back(!record.empty() && record[0] == '*' ? 1 : 0);
  for (size_t i = 0; i < plan_.columns.size(); ++i) add_value(plan_.columns[i], storage_->values[i], record);
}

kordin_bulk_batch* BatchBuilder::finish(bool at_end) {
  BatchStorage& storage = *storage_;
  storage.columns.resize(plan_.columns.size());
  for (size_t i = 0; i < plan_.columns.size(); ++i) {
    const ColumnPlan& plan = plan_.columns[i];
    ColumnValues& values = storage.values[i];
    kordin_bulk_column& column = storage.columns[i];
    std::memcpy(column.name, plan.name, sizeof column.name);
    column.type = plan.type;
    column.length = static_cast<int16_t>(plan.length);
    column.decimals = static_cast<int16_t>(plan.decimals);
    column.kind = static_cast<int16_t>(plan.kind);
    column.values = values_of(plan.kind, values);
    column.nulls = static_cast<uint8_t*>(data_of(values.nulls));
    const bool text = plan.kind == KORDIN_BULK_TEXT || plan.kind == KORDIN_BULK_BYTES;
    column.offsets = text ? values.offsets.data() : nullptr;
    column.bytes = text ? values.bytes.data() : nullptr;
  }
  kordin_bulk_batch& batch = storage.batch;
  batch.rows = static_cast<int32_t>(storage.recnos.size());
  batch.column_count = static_cast<int16_t>(storage.columns.size());
  batch.at_end = at_end ? -1 : 0;
  batch.memo_errors = memo_errors_;
  batch.invalid = 0;
  for (const ColumnValues& values : storage.values) {
    batch.invalid += static_cast<int32_t>(std::count(values.nulls.begin(), values.nulls.end(), KORDIN_BULK_INVALID));
  }
  batch.recnos = static_cast<int32_t*>(data_of(storage.recnos));
  batch.deleted = static_cast<uint8_t*>(data_of(storage.deleted));
  batch.columns = static_cast<kordin_bulk_column*>(data_of(storage.columns));
  batch.internal = storage_.get();
  return &storage_.release()->batch;
}

}  // namespace kordin::bulk
