// A batch being filled a record at a time: each record's fields decoded into the columns the
// plan gives them, and the finished batch handed out as the C structure of kordin_bulk.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bulk/column_plan.h"
#include "bulk/text_decoder.h"
#include "engine/work_area.h"
#include "kordin_bulk.h"

namespace kordin::bulk {

struct ColumnValues {
  std::vector<int64_t> integers;  // INT64 and TIMESTAMP
  std::vector<double> doubles;
  std::vector<int32_t> days;
  std::vector<uint8_t> logicals;
  std::vector<uint8_t> nulls;
  std::vector<int64_t> offsets{0};
  std::string bytes;
};

// What a handed-out batch owns; freed with it.
struct BatchStorage {
  kordin_bulk_batch batch{};
  std::vector<ColumnValues> values;
  std::vector<kordin_bulk_column> columns;
  std::vector<int32_t> recnos;
  std::vector<uint8_t> deleted;
};

class BatchBuilder {
 public:
  // `area` is the table the records come from (its memo file is read for memo columns).
  BatchBuilder(engine::WorkArea& area, TablePlan plan, const TextDecoder& decoder, size_t expected_rows);

  // Decodes one record (its bytes as stored, deletion flag first).
  void add(std::string_view record, int32_t number);

  size_t rows() const { return storage_->recnos.size(); }

  // The finished batch, owned by the caller (kordin_bulk_free).
  kordin_bulk_batch* finish(bool at_end);

 private:
  void add_value(const ColumnPlan& column, ColumnValues& values, std::string_view record);
  bool null_flag(int bit, std::string_view record) const;
  void add_text(ColumnValues& values, std::string_view bytes);
  void add_memo(ColumnValues& values, std::string_view reference);

  engine::WorkArea& area_;
  TablePlan plan_;
  const TextDecoder& decoder_;
  std::unique_ptr<BatchStorage> storage_;
  std::string memo_;  // the memo read last, kept for its buffer
  int32_t memo_errors_ = 0;
};

}  // namespace kordin::bulk
