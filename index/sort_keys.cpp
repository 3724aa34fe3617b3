#include "index/sort_keys.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "index/build_threads.h"

namespace kordin::index {

namespace {

int fail(int number) {
  engine::report_error(number);
  return -1;
}

}  // namespace

int KeySorter::set_up(uint32_t records, const SortShape& shape) {
  release();
  shape_ = shape;
  threads_ = build_thread_count();
  if (shape.record_size > kMaxSortRecord || plan_runs(records, shape, plan_) != 0) {
    return fail(engine::kErrIndexSortMemory);
  }
  if (plan_.runs == 1) filling_.start(plan_.slots, plan_.run_size, shape_, threads_);
  return 0;
}

int KeySorter::add(const char* key, size_t length, uint32_t record) {
  if (in_run_ == plan_.run_size) {
    if (runs_written_ + 1 >= plan_.runs) return fail(engine::kErrIndexSortMemory);
    if (spill_run() != 0) return -1;
  }
  uint8_t* slot = plan_.data + size_t{in_run_} * static_cast<size_t>(shape_.record_size);
  make_sort_record(slot, shape_, key, length, record);
  plan_.slots[in_run_++] = slot;
  ++added_;
  if (plan_.runs == 1) filling_.filled(in_run_);
  return 0;
}

int KeySorter::spill_run() {
  sort_run(plan_.slots, in_run_, shape_, threads_);
  if (!file_.is_open() && file_.create() != 0) return -1;
  if (file_.start_run(plan_.spill, plan_.spill_size) != 0) return -1;
  const auto size = static_cast<uint32_t>(shape_.record_size);
  for (uint32_t i = 0; i < in_run_; ++i) {
    if (file_.write(plan_.slots[i], size) != 0) return -1;
  }
  if (file_.end_run() != 0) return -1;
  ++runs_written_;
  in_run_ = 0;
  return 0;
}

int KeySorter::finish() {
  if (runs_written_ == 0) {
    if (plan_.runs == 1) {
      filling_.finish(in_run_);
    } else {
      sort_run(plan_.slots, in_run_, shape_, threads_);
    }
    emitted_ = 0;
    merging_ = false;
    return 0;
  }
  if (spill_run() != 0) return -1;
  return start_merge();
}

int KeySorter::start_merge() {
  const auto size = static_cast<size_t>(shape_.record_size);
  // The data area is shared equally and rounded down to whole records: 2032 bytes over 3 runs of
  // 20-byte records give 33 records, a chunk of 660 bytes.
  const size_t chunk_records = plan_.data_bytes / (static_cast<size_t>(runs_written_) * size);
  if (chunk_records == 0) return fail(engine::kErrOutOfMemory);
  chunk_bytes_ = static_cast<uint32_t>(chunk_records * size);
  heap_size_ = 0;
  for (int j = 0; j < runs_written_; ++j) {
    RunCursor& cursor = plan_.cursors[j];
    const bool last = j == runs_written_ - 1;
    // Every run before the last is full, so the last has what remains: with run_size 4 and 10
    // records added, run 2 has 10 - 8 = 2.
    const uint32_t records = last ? added_ - plan_.run_size * static_cast<uint32_t>(j)
                                  : plan_.run_size;
    cursor = RunCursor{nullptr, nullptr, 0, records * static_cast<uint32_t>(size), j};
    if (cursor.bytes_total == 0) continue;
    if (refill(cursor) != 0) return -1;
    heap_[heap_size_++] = j;
  }
  for (int at = heap_size_ / 2 - 1; at >= 0; --at) sift_down(at);
  merging_ = true;
  return 0;
}

int KeySorter::refill(RunCursor& cursor) {
  uint8_t* chunk = plan_.data + size_t{chunk_bytes_} * static_cast<size_t>(cursor.run);
  const uint32_t wanted = std::min(chunk_bytes_, cursor.bytes_total - cursor.bytes_read);
  // Since the earlier runs are full, a run's place in the file follows from its number and no
  // offsets need storing.
  const uint32_t start = plan_.run_size * static_cast<uint32_t>(shape_.record_size) *
                             static_cast<uint32_t>(cursor.run) + cursor.bytes_read;
  const int32_t got = file_.read_at(start, chunk, wanted);
  if (got < 0) return -1;
  // Every record of the run was written: anything short of that is damage, not an end.
  if (static_cast<uint32_t>(got) != wanted || got % shape_.record_size != 0) {
    engine::report_error(engine::kErrFileRead, file_.name());
    return -1;
  }
  cursor.read = chunk;
  cursor.end = chunk + got;
  cursor.bytes_read += static_cast<uint32_t>(got);
  return 0;
}

bool KeySorter::cursor_before(int left, int right) const {
  const int order = sort_key_compare(plan_.cursors[left].read, plan_.cursors[right].read, shape_);
  // A lower run number means earlier arrival, so this tie-break keeps equal keys in arrival order
  // across runs.
  return order < 0 || (order == 0 && left < right);
}

void KeySorter::sift_down(int at) {
  for (;;) {
    const int left = 2 * at + 1;
    if (left >= heap_size_) return;
    int smallest = left;
    if (left + 1 < heap_size_ && cursor_before(heap_[left + 1], heap_[left])) smallest = left + 1;
    if (!cursor_before(heap_[smallest], heap_[at])) return;
    std::swap(heap_[smallest], heap_[at]);
    at = smallest;
  }
}

int KeySorter::next(const uint8_t** record) {
  const auto size = static_cast<size_t>(shape_.record_size);
  if (!merging_) {
    if (emitted_ >= in_run_) return 0;
    *record = plan_.slots[emitted_++];
    return 1;
  }
  if (heap_size_ == 0) return 0;
  RunCursor& cursor = plan_.cursors[heap_[0]];
  // The copy must come before the refill, which overwrites the chunk that cursor.read points into.
  // The caller's pointer therefore holds its record only until the following call.
  std::memcpy(current_, cursor.read, size);
  *record = current_;
  cursor.read += size;
  if (cursor.read == cursor.end) {
    if (cursor.bytes_read < cursor.bytes_total) {
      if (refill(cursor) != 0) return -1;
    } else {
      // The last heap entry takes the place of the exhausted run, and the sift below restores the
      // order.
      heap_[0] = heap_[--heap_size_];
    }
  }
  sift_down(0);
  return 1;
}

void KeySorter::release() {
  filling_.abandon();
  file_.remove();
  free_plan(plan_);
  in_run_ = 0;
  runs_written_ = 0;
  added_ = 0;
  emitted_ = 0;
  merging_ = false;
  heap_size_ = 0;
}

}  // namespace kordin::index
