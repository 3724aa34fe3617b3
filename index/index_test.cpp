#include "index/index_test.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/locks.h"
#include "engine/memory_block.h"
#include "engine/record_io.h"
#include "engine/selection.h"
#include "expr/filter.h"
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
  bool whole_truth = false;  // check_index: conditions and unique keys followed
  bool conditional = false;
  bool unique = false;
  IndexCheck report;

  bool fail(IndexFault fault, uint32_t record) {
    report.fault = fault;
    report.record = static_cast<int32_t>(record);
    return false;
  }
};

// Marks a record and returns false when it was marked already, which is how a second entry for the
// same record is noticed. Record 10 uses byte 1, mask 4.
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
  if (record < 1 || record > static_cast<uint32_t>(job.records)) {
    return job.fail(IndexFault::record_out_of_range, record);
  }
  engine::WorkArea& area = *engine::work_area_at(job.area);
  if (engine::read_record(area, static_cast<int32_t>(record), false) != engine::kMoved) {
    return job.fail(IndexFault::not_run, record);
  }
  if (!take_bit(job.seen, record)) return job.fail(IndexFault::record_twice, record);
  uint8_t rebuilt[kMaxKeyLength];
  if (!record_key(job.descriptor, rebuilt) || std::memcmp(rebuilt, stored, length) != 0) {
    return job.fail(IndexFault::key_differs, record);
  }
  if (job.conditional && expr::evaluate_truth(descriptor_at(job.descriptor)->condition) != 1) {
    return job.fail(IndexFault::outside_condition, record);
  }
  if (previous == nullptr) return true;
  // Equal keys may stand in any record order: other programs put a changed or added key after
  // the keys equal to it, and every seek and walk reads them so.
  const int order = index_compare(previous, stored, length, index_order(job.descriptor));
  if (order > 0) return job.fail(IndexFault::out_of_order, record);
  if (order == 0 && job.unique) return job.fail(IndexFault::duplicate_key, record);
  return true;
}

// A record without a key of its own is right when it fails the condition, or when a unique
// index holds its key for another record.
bool may_lack_key(TestJob& job, uint32_t record) {
  if (!job.conditional && !job.unique) return false;
  engine::WorkArea& area = *engine::work_area_at(job.area);
  if (engine::read_record(area, static_cast<int32_t>(record), false) != engine::kMoved) return false;
  if (job.conditional) {
    const int holds = expr::evaluate_truth(descriptor_at(job.descriptor)->condition);
    if (holds == 0) return true;
    if (holds < 0) return false;
  }
  if (!job.unique) return false;
  uint8_t key[kMaxKeyLength];
  if (!record_key(job.descriptor, key)) return false;
  const size_t length = static_cast<size_t>(descriptor_at(job.descriptor)->geometry.key_length);
  return index_seek(job.descriptor, key, length) == kSeekExact;
}

// Checks every key in order; false at the first fault.
bool check_keys(TestJob& job, Progress& progress) {
  uint8_t previous[kMaxKeyLength];
  bool has_previous = false;
  const size_t length = static_cast<size_t>(descriptor_at(job.descriptor)->geometry.key_length);
  int64_t checked = 0;
  for (;;) {
    const uint8_t* item = current_item(job.descriptor);
    if (item == nullptr) return job.fail(IndexFault::not_run, 0);
    // The item lives in a page buffer that reading the record may move: keep what is needed.
    uint8_t copy[kItemHeaderSize + kMaxKeyLength];
    std::memcpy(copy, item, kItemHeaderSize + length);
    if (!check_entry(job, copy, has_previous ? previous : nullptr)) return false;
    std::memcpy(previous, copy + kKeyOffset, length);
    has_previous = true;
    job.report.keys = static_cast<int32_t>(++checked);
    progress.update(static_cast<uint64_t>(checked), static_cast<uint64_t>(job.records));
    const int32_t moved = index_skip(job.descriptor, 1);
    if (moved == 0) return true;
    if (moved != 1) return job.fail(IndexFault::not_run, 0);
  }
}

int run_check(void* context, dialogs::ProgressReport report, void* sink) {
  TestJob& job = *static_cast<TestJob*>(context);
  Progress progress(report, sink);
  const int top = index_top(job.descriptor);
  // Without keys, a conditional index may still be right: no record passes its condition.
  if (top == kOnKey) {
    if (!check_keys(job, progress)) return kIndexInconsistent;
  } else if (top != kEmptyIndex || !job.whole_truth) {
    job.fail(top == kEmptyIndex ? IndexFault::record_missing : IndexFault::not_run, 1);
    return kIndexInconsistent;
  }
  for (int32_t record = 1; record <= job.records; ++record) {
    const auto r = static_cast<uint32_t>(record);
    if (!has_bit(job.seen, r) && !(job.whole_truth && may_lack_key(job, r))) {
      job.fail(IndexFault::record_missing, r);
      return kIndexInconsistent;
    }
  }
  return kIndexConsistent;
}

// An index of a table without records holds no keys.
int check_empty(TestJob& job) {
  if (index_top(job.descriptor) == kEmptyIndex) return kIndexConsistent;
  job.fail(IndexFault::record_out_of_range, 0);
  return kIndexInconsistent;
}

int run_test(TestJob& job) {
  engine::WorkArea& area = *engine::work_area_at(job.area);
  const int32_t records = engine::record_count(area);
  if (records < 0 || (!job.whole_truth && records > kMaxTestedRecords)) {
    job.fail(IndexFault::not_run, 0);
    return kIndexInconsistent;
  }
  job.records = records;
  if (engine::go_top(area) < 0) {
    job.fail(IndexFault::not_run, 0);
    return kIndexInconsistent;
  }
  if (records == 0) return check_empty(job);
  const uint32_t bytes = static_cast<uint32_t>((records - 1) / 8 + 2);
  job.seen = static_cast<uint8_t*>(engine::allocate_block(bytes));
  if (job.seen == nullptr) {
    job.fail(IndexFault::not_run, 0);
    return kIndexInconsistent;
  }
  dialogs::ProgressJob work;
  work.run = run_check;
  work.context = &job;
  work.not_run = kIndexInconsistent;
  const int result = run_with_progress(ProgressDialog::test, descriptor_at(job.descriptor)->file_name, work);
  engine::free_block(job.seen);
  return result;
}

// Runs the test on the index's work area, the table and the index locked for it unless the
// job reads a read-only table as lock mode 2 does.
int run_on_area(TestJob& job, bool lock) {
  IndexDescriptor* entry = descriptor_at(job.descriptor);
  if (entry == nullptr || descriptor_area(*entry) == nullptr) {
    job.fail(IndexFault::not_run, 0);
    return kIndexInconsistent;
  }
  job.area = entry->work_area;
  engine::select_work_area(job.area);
  select_index(job.descriptor);
  engine::WorkArea& area = *engine::work_area_at(job.area);
  int result = kIndexInconsistent;
  const int retry = engine::engine().lock_retry_time;
  int locked = lock ? engine::lock_target(area, engine::kWholeFile, retry) : 0;
  if (locked == 0 && lock) locked = lock_index(job.descriptor, retry);
  if (locked == 0) {
    result = run_test(job);
  } else {
    job.fail(IndexFault::not_run, 0);
    if (locked == engine::kLockBusy) engine::report_error(engine::kErrFileLock, area.file_name);
  }
  if (engine::WorkArea* again = engine::work_area_at(job.area)) {
    engine::release_locks(*again, engine::kReleaseEverything);
  }
  return result;
}

}  // namespace

int test_index(int descriptor) {
  TestJob job;
  job.descriptor = descriptor;
  return run_on_area(job, true);
}

int check_index(int descriptor, IndexCheck& report) {
  TestJob job;
  job.descriptor = descriptor;
  job.whole_truth = true;
  if (const IndexDescriptor* entry = descriptor_at(descriptor)) {
    job.conditional = entry->condition != nullptr;
    job.unique = entry->unique != 0;
  }
  const IndexDescriptor* entry = descriptor_at(descriptor);
  const engine::WorkArea* area = entry ? descriptor_area(*entry) : nullptr;
  const int result = run_on_area(job, area == nullptr || area->read_only == 0);
  report = job.report;
  return result;
}

}  // namespace kordin::index
