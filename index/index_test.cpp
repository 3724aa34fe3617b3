#include "index/index_test.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/locks.h"
#include "engine/memory_block.h"
#include "engine/record_io.h"
#include "engine/selection.h"
#include "index/build_progress.h"
#include "index/descriptor.h"
#include "index/index_keys.h"
#include "index/index_lock.h"
#include "index/index_seek.h"
#include "index/key_order.h"
#include "index/open_index.h"
#include "index/tree_walk.h"

namespace kordin::index {

namespace {

struct TestJob {
  int descriptor = -1;
  int area = -1;
  int32_t records = 0;
  uint8_t* seen = nullptr;  // bit r mod 8 of byte r div 8 for record r
};

bool take_bit(uint8_t* bits, uint32_t record) {
  const uint8_t mask = static_cast<uint8_t>(1u << (record % 8));
  if (bits[record / 8] & mask) return false;
  bits[record / 8] |= mask;
  return true;
}

bool has_bit(const uint8_t* bits, uint32_t record) { return bits[record / 8] & (1u << (record % 8)); }

// One key: a record that exists, read, seen once, whose key is the stored one, in order after
// the previous entry.
bool check_entry(TestJob& job, const uint8_t* item, const uint8_t* previous) {
  const IndexDescriptor& entry = *descriptor_at(job.descriptor);
  const size_t length = static_cast<size_t>(entry.geometry.key_length);
  uint8_t stored[kMaxKeyLength];
  std::memcpy(stored, item + kKeyOffset, length);
  const uint32_t record = base::get_u32(item + kRecordOffset);
  if (record < 1 || record > static_cast<uint32_t>(job.records)) return false;
  engine::WorkArea& area = *engine::work_area_at(job.area);
  if (engine::read_record(area, static_cast<int32_t>(record), false) != engine::kMoved) return false;
  if (!take_bit(job.seen, record)) return false;
  uint8_t rebuilt[kMaxKeyLength];
  if (!record_key(job.descriptor, rebuilt) || std::memcmp(rebuilt, stored, length) != 0) return false;
  if (previous == nullptr) return true;
  // Equal keys may stand in any record order: other programs put a changed or added key after
  // the keys equal to it, and every seek and walk reads them so.
  return index_compare(previous, stored, length, index_order(job.descriptor)) <= 0;
}

int run_check(void* context, dialogs::ProgressReport report, void* sink) {
  TestJob& job = *static_cast<TestJob*>(context);
  Progress progress(report, sink);
  if (index_top(job.descriptor) != kOnKey) return kIndexInconsistent;
  uint8_t previous[kMaxKeyLength];
  bool has_previous = false;
  const size_t length = static_cast<size_t>(descriptor_at(job.descriptor)->geometry.key_length);
  int64_t checked = 0;
  for (;;) {
    const uint8_t* item = current_item(job.descriptor);
    if (item == nullptr) return kIndexInconsistent;
    // The item lives in a page buffer that reading the record may move: keep what is needed.
    uint8_t copy[kItemHeaderSize + kMaxKeyLength];
    std::memcpy(copy, item, kItemHeaderSize + length);
    if (!check_entry(job, copy, has_previous ? previous : nullptr)) {
      return kIndexInconsistent;
    }
    std::memcpy(previous, copy + kKeyOffset, length);
    has_previous = true;
    progress.update(static_cast<uint64_t>(++checked), static_cast<uint64_t>(job.records));
    const int32_t moved = index_skip(job.descriptor, 1);
    if (moved == 0) break;
    if (moved != 1) return kIndexInconsistent;
  }
  for (int32_t record = 1; record <= job.records; ++record) {
    if (!has_bit(job.seen, static_cast<uint32_t>(record))) return kIndexInconsistent;
  }
  return kIndexConsistent;
}

int run_test(TestJob& job) {
  engine::WorkArea& area = *engine::work_area_at(job.area);
  const int32_t records = engine::record_count(area);
  if (records < 0 || records > kMaxTestedRecords) return kIndexInconsistent;
  job.records = records;
  if (engine::go_top(area) < 0) return kIndexInconsistent;
  if (records == 0) return index_top(job.descriptor) == kEmptyIndex ? kIndexConsistent : kIndexInconsistent;
  const uint32_t bytes = static_cast<uint32_t>((records - 1) / 8 + 2);
  job.seen = static_cast<uint8_t*>(engine::allocate_block(bytes));
  if (job.seen == nullptr) return kIndexInconsistent;
  dialogs::ProgressJob work;
  work.run = run_check;
  work.context = &job;
  work.not_run = kIndexInconsistent;
  const int result = run_with_progress(ProgressDialog::test, descriptor_at(job.descriptor)->file_name, work);
  engine::free_block(job.seen);
  return result;
}

}  // namespace

int test_index(int descriptor) {
  IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr || descriptor_area(*entry) == nullptr) return kIndexInconsistent;
  TestJob job;
  job.descriptor = descriptor;
  job.area = entry->work_area;
  engine::select_work_area(job.area);
  select_index(descriptor);
  engine::WorkArea& area = *engine::work_area_at(job.area);
  int result = kIndexInconsistent;
  const int retry = engine::engine().lock_retry_time;
  int locked = engine::lock_target(area, engine::kWholeFile, retry);
  if (locked == 0) locked = lock_index(descriptor, retry);
  if (locked == 0) {
    result = run_test(job);
  } else if (locked == engine::kLockBusy) {
    engine::report_error(engine::kErrFileLock, area.file_name);  // not run: said so
  }
  if (engine::WorkArea* again = engine::work_area_at(job.area)) {
    engine::release_locks(*again, engine::kReleaseEverything);
  }
  return result;
}

}  // namespace kordin::index
