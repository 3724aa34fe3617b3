// The bulk read: records of the current table decoded into a batch of columns.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "bulk/batch_builder.h"
#include "bulk/column_plan.h"
#include "bulk/driver_code_pages.h"
#include "bulk/text_decoder.h"
#include "bulk/whole_records.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/large_io.h"
#include "engine/library.h"
#include "engine/navigation.h"
#include "engine/record_io.h"
#include "engine/retry_prompt.h"
#include "engine/selection.h"
#include "engine/task_settings.h"
#include "kordin_bulk.h"
#include "platform/kernel/files.h"

using namespace kordin::engine;
using namespace kordin::bulk;

namespace {

// Records read through navigation are read again and decoded this many bytes of them at a time.
constexpr size_t kGatheredBytes = 1 << 20;

// Reads take no record lock while the batch is read: lock mode 2 for its moves.
class LockModeTwo {
 public:
  LockModeTwo() : saved_(engine().lock_mode) { engine().lock_mode = 2; }
  ~LockModeTwo() { engine().lock_mode = saved_; }
  LockModeTwo(const LockModeTwo&) = delete;
  LockModeTwo& operator=(const LockModeTwo&) = delete;

 private:
  int16_t saved_;
};

// The next record in the current order, as KDSKIP(1) makes the move: false after an error.
bool step(WorkArea& area) {
  for (;;) {
    const int moved = skip_in_view(area, 1);
    if (moved >= 0) return true;
    if (moved != kMoveBusy) {
      report_error(kErrRecordSkip);
      return false;
    }
    if (!retry_prompt(kRetryRead)) return false;
  }
}

// The current record's bytes as the file holds them (converted back with the ANSI flag off).
std::string_view stored_record(WorkArea& area, std::string& copy) {
  std::string_view record(area.record, static_cast<size_t>(area.record_length));
  if (current_task_settings().ansi != 0) return record;
  copy.assign(record);
  AnsiToOemBuff(copy.data(), copy.data(), static_cast<UINT>(copy.size()));
  return copy;
}

// Any order, any filter: record by record through navigation, a chunk of records at a time
// read again from the file (navigation reads them without a lock too, or took them from what
// it read moments ago) before they are decoded.
bool read_in_view(WorkArea& area, int32_t max_rows, BatchBuilder& batch) {
  const bool settle = may_be_written_meanwhile(area);
  const auto length = static_cast<size_t>(area.record_length);
  const size_t chunk = std::max<size_t>(1, kGatheredBytes / length);
  std::string copy, again;
  GatheredRecords gathered;
  while (batch.rows() < static_cast<size_t>(max_rows) && !area.eof) {
    gathered.numbers.clear();
    gathered.bytes.clear();
    while (gathered.numbers.size() < chunk && batch.rows() + gathered.numbers.size() < static_cast<size_t>(max_rows) &&
           !area.eof) {
      gathered.bytes.append(stored_record(area, copy));
      gathered.numbers.push_back(area.record_number);
      if (!step(area)) return false;
    }
    if (settle && !settle_gathered(area, gathered, again)) return false;
    for (size_t i = 0; i < gathered.numbers.size(); ++i) {
      batch.add(std::string_view(gathered.bytes).substr(i * length, length), gathered.numbers[i]);
    }
  }
  return true;
}

// Natural order without a filter: the records read straight from the file, as many whole
// records at a time as one read takes, then the table moved past the last one read.
bool read_natural(WorkArea& area, int32_t max_rows, BatchBuilder& batch) {
  const int32_t count = record_count(area);
  if (count < 0) return false;
  const auto length = static_cast<size_t>(area.record_length);
  const int32_t first = area.record_number;
  const int32_t last = static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(first) + max_rows - 1));
  const bool settle = may_be_written_meanwhile(area);
  std::string block(std::max<size_t>(1, kFilePiece / length) * length, '\0'), again;
  int32_t next = first;
  while (next <= last) {
    const size_t wanted = std::min<size_t>(block.size() / length, static_cast<size_t>(last - next + 1)) * length;
    const UINT got = kordin::kernel::read_at(area.table_file, record_offset(area, next), block.data(),
                                             static_cast<UINT>(wanted));
    if (got == static_cast<UINT>(HFILE_ERROR)) {
      report_error(kErrFileRead, area.file_name);
      return false;
    }
    int64_t records = got / length;
    if (settle) records = settle_block(area, next, static_cast<size_t>(records), block, again);
    if (records < 0) return false;
    for (int64_t i = 0; i < records; ++i) batch.add(std::string_view(block).substr(i * length, length), next++);
    if (static_cast<size_t>(records) * length < wanted) break;  // the file was cut meanwhile
  }
  if (next == first) return true;
  if (go_to_record(area, next - 1) != kMoved) return false;
  return step(area);
}

int32_t choose_code_page(int32_t asked, uint8_t driver) {
  return asked == KORDIN_BULK_TABLE_CODE_PAGE ? code_page_of_driver(driver) : asked;
}

kordin_bulk_batch* read_batch(WorkArea& area, int32_t max_rows, int32_t code_page, uint32_t flags) {
  TablePlan plan = plan_table(area, flags);
  TextDecoder decoder;
  const int32_t page = choose_code_page(code_page, plan.driver);
  if (!decoder.choose(page)) {
    report_error(kErrInvalidNumber, std::to_string(code_page));
    return nullptr;
  }
  LockModeTwo no_record_locks;
  if (!area.eof && go_to_record(area, area.record_number) != kMoved) return nullptr;
  const bool natural = !index_order(area) && area.filter == nullptr;
  const int32_t count = record_count(area);
  const int64_t left = natural ? static_cast<int64_t>(count) - area.record_number + 1 : count;
  const auto expected = static_cast<size_t>(std::clamp<int64_t>(left, 0, max_rows));
  BatchBuilder batch(area, std::move(plan), decoder, expected);
  const bool read = natural ? read_natural(area, max_rows, batch) : read_in_view(area, max_rows, batch);
  if (!read) return nullptr;
  kordin_bulk_batch* finished = batch.finish(area.eof != 0);
  finished->code_page = page;
  return finished;
}

}  // namespace

KORDIN_API kordin_bulk_batch* kordin_bulk_read(int32_t max_rows, int32_t code_page, uint32_t flags) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  if (!area) return nullptr;
  if (max_rows < 1) {
    report_error(kErrInvalidRecordNumber, std::to_string(max_rows));
    return nullptr;
  }
  try {
    return read_batch(*area, max_rows, code_page, flags);
  } catch (const std::bad_alloc&) {
    report_error(kErrOutOfMemory);
    return nullptr;
  }
}

KORDIN_API void kordin_bulk_free(kordin_bulk_batch* batch) {
  if (batch) delete static_cast<BatchStorage*>(batch->internal);
}

KORDIN_API int32_t kordin_bulk_driver_code_page(uint8_t driver) { return code_page_of_driver(driver); }

KORDIN_API int32_t kordin_bulk_decode(const char* bytes, int32_t length, int32_t code_page, char* out, int32_t size) {
  TextDecoder decoder;
  if (length < 0 || size < 0 || (bytes == nullptr && length > 0) || (out == nullptr && size > 0) ||
      !decoder.choose(code_page)) {
    return -1;
  }
  try {
    std::string text;
    decoder.append(std::string_view(bytes == nullptr ? "" : bytes, static_cast<size_t>(length)), text);
    if (size > 0) std::memcpy(out, text.data(), std::min(text.size(), static_cast<size_t>(size)));
    return static_cast<int32_t>(text.size());
  } catch (const std::bad_alloc&) {
    return -1;
  }
}
