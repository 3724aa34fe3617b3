#include "engine/table_rewrite.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/crash_points.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/file_names.h"
#include "engine/large_io.h"
#include "engine/locks.h"
#include "engine/pack_buffer.h"
#include "engine/pack_journal.h"
#include "engine/record_io.h"
#include "platform/kernel/file_commit.h"
#include "platform/kernel/files.h"

namespace kordin::engine {

namespace {

constexpr char kDeletedFlag = '*';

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

// The new records and memo file, written beside the old ones.
class TableRewriter {
 public:
  TableRewriter(WorkArea& area, const PackFiles& files, const TableRewrite& how)
      : area_(area), files_(files), how_(how) {}
  ~TableRewriter() {
    if (image_ != -1) _lclose(image_);
  }
  TableRewriter(const TableRewriter&) = delete;
  TableRewriter& operator=(const TableRewriter&) = delete;

  // Checks the memo file and opens the new files: 0, or -1 after a reported error.
  int start() {
    plan_.record_length = area_.record_length;
    if (start_memo_file() != 0) return -1;
    image_ = create_working_file(files_.records, files_.table);
    return image_ == -1 ? -1 : 0;
  }

  // Reads the records, keeps those that stay (their memos moved to the new memo file) and
  // writes the kept ones from the first that changes into name.$$R: 0, or -1.
  int copy_records(PercentSteps& steps) {
    const int32_t count = record_count(area_);
    if (count < 0) return -1;
    MoveBuffer buffer(area_);
    plan_.first_changed = 0;
    int32_t read = 1;
    next_ = 1;
    // Without memos to move or deleted records to drop, the records before the range stay as
    // they are and those in it need no reading.
    if (!repack_ && !how_.drop_deleted) {
      const int32_t first = std::max(how_.first_removed, 1), last = std::min(how_.last_removed, count);
      if (first <= last) {
        plan_.first_changed = next_ = first;
        read = last + 1;
      } else {
        next_ = read = count + 1;  // an empty range changes nothing
      }
    }
    while (read <= count) {
      const int32_t wanted = std::min(buffer.records(), count - read + 1);
      const int32_t got = read_records(area_, read, buffer.data(), wanted);
      if (got < 0) return -1;
      const int32_t kept = keep_records(buffer.data(), read, got);
      if (kept < 0) return -1;
      if (kept > 0) {
        if (write_large(image_, buffer.data(), kept * area_.record_length, false) != 0) return -1;
        crash_point(CrashPoint::kPackRecordsCopied);
      }
      steps.at(read, count);
      read += got;
    }
    plan_.new_count = next_ - 1;
    if (plan_.first_changed == 0) plan_.first_changed = next_;
    changed_ = plan_.first_changed <= count;
    return 0;
  }

  // Puts both new files on the disk and writes the marker: 0, or -1 (nothing decided).
  int commit() {
    if (repack_ && !repack_->finish()) return -1;
    repack_.reset();
    const bool committed = kernel::commit_file(image_);
    _lclose(image_);
    image_ = -1;
    if (!committed) return report_error(kErrFileWrite, files_.records), -1;
    plan_.indexes = open_index_names(area_);
    return commit_pack(files_, plan_);
  }

  // Nothing to switch: no record leaves or moves and the memo file stays.
  bool unchanged() const { return !changed_ && !plan_.memo_switch; }
  bool records_changed() const { return changed_; }
  const PackPlan& plan() const { return plan_; }

  void discard() {
    repack_.reset();
    if (image_ != -1) _lclose(image_);
    image_ = -1;
    remove_pack_files(files_);
  }

 private:
  int start_memo_file() {
    if (!has_memo_field(area_) || how_.memo == TableRewrite::Memo::kKeep) return 0;
    const MemoMaintenance& memo = memo_maintenance();
    if (how_.memo == TableRewrite::Memo::kEmpty) {
      if (!memo.create_memo_file) return 0;
      if (memo.create_memo_file(files_.memo, files_.table, {}) != 0) return -1;
      plan_.memo_switch = true;
    } else if (memo.start_memo_repack) {
      // Without room on the disk for a second copy the memo file stays, dead blocks and all.
      if (memo.start_memo_repack(area_, rebuild_memo_file(), files_.memo, &repack_) != 0) return -1;
      plan_.memo_switch = repack_ != nullptr;
    }
    return 0;
  }

  // The memo file is rebuilt when it is smaller than the free space on its disk.
  bool rebuild_memo_file() const {
    const HFILE memo = open_file(files_.memo_file, kOpenShared | kOpenQuiet | kOpenReadOnly);
    if (memo == -1) return true;  // the repack reports it
    const int64_t size = kernel::file_size(memo);
    _lclose(memo);
    const int64_t free_space = free_disk_space(files_.memo_file);
    return free_space >= 0 && size < free_space;
  }

  // Moves the records of a chunk (record `number` on) that go into name.$$R to its front, with
  // their memos moved: how many there are, or -1. Until the first change none go.
  int32_t keep_records(char* records, int32_t number, int32_t n) {
    const int32_t length = area_.record_length;
    std::string original;
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
      char* record = records + int64_t{i} * length;
      if (!keeps(number + i, record)) {
        if (plan_.first_changed == 0) plan_.first_changed = next_;
        continue;
      }
      if (plan_.first_changed == 0) original.assign(record, static_cast<size_t>(length));
      if (repack_ && !repack_->move_memos(record)) return -1;
      if (plan_.first_changed == 0 && original.compare(0, std::string::npos, record, length) != 0) {
        plan_.first_changed = next_;
      }
      if (plan_.first_changed != 0) {
        std::memmove(records + int64_t{kept++} * length, record, static_cast<size_t>(length));
      }
      ++next_;
    }
    return kept;
  }

  bool keeps(int32_t n, const char* record) const {
    if (how_.drop_deleted && record[0] == kDeletedFlag) return false;
    return n < how_.first_removed || n > how_.last_removed;
  }

  WorkArea& area_;
  const PackFiles& files_;
  const TableRewrite& how_;
  PackPlan plan_;
  std::unique_ptr<MemoRepack> repack_;
  HFILE image_ = -1;
  int32_t next_ = 1;  // the number the next kept record gets
  bool changed_ = false;
};

// Writes the new records and memo file and switches them over: 0, or -1 after a reported error.
int write_and_switch(WorkArea& area, const PackFiles& files, const TableRewrite& how,
                     ProgressSink& progress, bool* changed) {
  PercentSteps steps(progress);
  TableRewriter writer(area, files, how);
  if (writer.start() != 0 || writer.copy_records(steps) != 0) {
    writer.discard();
    return -1;
  }
  steps.done();
  *changed = writer.records_changed();
  if (writer.unchanged()) {
    writer.discard();
    return 0;
  }
  if (writer.commit() != 0) {
    writer.discard();
    return -1;
  }
  return apply_pack(area, files, writer.plan());
}

}  // namespace

int rewrite_table(int index, const TableRewrite& how, ProgressSink& progress, bool* changed) {
  bool records_changed = false;
  if (changed == nullptr) changed = &records_changed;
  *changed = false;
  WorkArea* area = work_area_at(index);
  if (!area) return -1;
  // A rewrite another program left unfinished comes first.
  if (finish_interrupted_pack(index) != 0) return -1;
  area = work_area_at(index);
  const int locked = lock_table_for_maintenance(*area, engine().lock_retry_time, true);
  if (locked != kLockGranted) return locked;
  if (flush_changed_record(*area) != 0) return release_locks(*area, kReleaseEverything), -1;
  progress.begin(area->file_name);
  const PackFiles files = pack_files(*area);
  int result = write_and_switch(*area, files, how, progress, changed);
  blank_buffer(*work_area_at(index));  // the copy may have used the record buffers
  // A pack rebuilds the indexes even when nothing moved.
  if (result == 0 && (*changed || how.drop_deleted)) result = reindex_work_area(*work_area_at(index));
  // The marker goes once the indexes agree with the table: a kill before makes the next open
  // rebuild them.
  if (result == 0) remove_pack_files(files);
  release_locks(*work_area_at(index), kReleaseEverything);
  return result;
}

}  // namespace kordin::engine
