#include "engine/pack.h"

#include <algorithm>

#include "engine/engine_state.h"
#include "engine/locks.h"
#include "engine/pack_buffer.h"
#include "engine/record_delete.h"
#include "engine/record_io.h"
#include "engine/seams.h"

namespace kordin::engine {

namespace {

constexpr char kDeletedFlag = '*';

PackStepHook g_step_hook = nullptr;

// Reports read position x 100 / count whenever the figure changes.
class PercentSteps {
 public:
  explicit PercentSteps(ProgressSink& sink) : sink_(sink) {}
  void at(int64_t position, int64_t count) {
    const int value = count > 0 ? static_cast<int>(std::min<int64_t>(position * 100 / count, 100)) : 100;
    if (value != last_) sink_.percent(last_ = value);
  }
  void done() { at(1, 1); }

 private:
  ProgressSink& sink_;
  int last_ = -1;
};

// Moves the records not marked deleted to the front of the buffer: how many there are.
int32_t keep_active(char* records, int32_t n, int32_t length) {
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    char* record = records + static_cast<int64_t>(i) * length;
    if (record[0] == kDeletedFlag) continue;
    if (kept != i) std::copy(record, record + length, records + static_cast<int64_t>(kept) * length);
    ++kept;
  }
  return kept;
}

// Compacts the records in place: the number kept, or -1 after a reported error.
int32_t compact_records(WorkArea& area, PercentSteps& steps) {
  const int32_t count = record_count(area);
  if (count < 0) return -1;
  MoveBuffer buffer(area);
  int32_t read = 1, write = 1;
  while (read <= count) {
    const int32_t got =
        read_records(area, read, buffer.data(), std::min(buffer.records(), count - read + 1));
    if (got < 0) return -1;
    const int32_t kept = keep_active(buffer.data(), got, area.record_length);
    // Records that stay where they are need no write.
    if (kept > 0 && !(write == read && kept == got)) {
      if (write_records(area, write, buffer.data(), kept) != 0) return -1;
      pack_step_done(kPackChunkWritten);
    }
    write += kept;
    steps.at(read, count);
    read += got;
  }
  return write - 1;
}

int pack_memo_file(int index, ProgressSink& progress) {
  const MemoMaintenance& memo = memo_maintenance();
  WorkArea& area = *work_area_at(index);
  if (!has_memo_field(area) || !memo.open_memo_file || !memo.open_memo_file(area)) return 0;
  const int32_t count = record_count(area);
  if (count == 0) return memo.empty_memo_file ? memo.empty_memo_file(area) : 0;
  return memo.rebuild_memo_file ? memo.rebuild_memo_file(index, progress) : 0;
}

}  // namespace

int pack_table(int index, ProgressSink& progress) {
  WorkArea* area = work_area_at(index);
  if (!area) return -1;
  const int locked = lock_table_for_maintenance(*area, engine().lock_retry_time, true);
  if (locked != kLockGranted) return locked;
  if (flush_changed_record(*area) != 0) return release_locks(*area, kReleaseEverything), -1;
  progress.begin(area->file_name);
  PercentSteps steps(progress);
  const int32_t kept = compact_records(*area, steps);
  // The compaction may have used the record buffers.
  blank_buffer(*area);
  if (kept < 0) return release_locks(*area, kReleaseEverything), -1;
  steps.done();
  const int result = cut_table(*area, kept);
  pack_step_done(kPackTableCut);
  pack_memo_file(index, progress);
  release_locks(*work_area_at(index), kReleaseEverything);
  return result;
}

void set_pack_step_hook(PackStepHook hook) { g_step_hook = hook; }

void pack_step_done(int step) {
  if (g_step_hook) g_step_hook(step);
}

}  // namespace kordin::engine
