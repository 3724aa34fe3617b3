#include "engine/table_copy.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/file_names.h"
#include "engine/locks.h"
#include "engine/maintenance_hooks.h"
#include "engine/navigation.h"
#include "engine/record_io.h"
#include "engine/record_write.h"
#include "engine/retry_prompt.h"
#include "engine/seams.h"
#include "engine/table_create.h"
#include "engine/tables.h"
#include "engine/text.h"
#include "platform/kernel/file_commit.h"
#include "platform/kernel/working_file.h"

namespace kordin::engine {

namespace {

// The extension is added before comparing, so a source whose file_name is CUST.DBF also matches
// the name cust.
bool names_source(int source, const char* name) {
  const WorkArea* area = work_area_at(source);
  return area && equal_ignoring_case(default_extension(name, ".DBF"), area->file_name);
}

// The new table, made under `working` when given, or -1 after 340 (the source current again).
int create_target(int source, const char* name, const std::string& working = {}) {
  if (!name) return -1;
  if (names_source(source, name)) {
    report_error(kErrCreateDatabase, name);
    return -1;
  }
  const int target = create_table_as(name, working, field_table(*work_area_at(source)));
  if (target < 0) {
    report_error(kErrCreateDatabase, name);
    engine().current_area = static_cast<int16_t>(source);
  }
  return target;
}

void delete_file(const std::string& name) {
  OFSTRUCT info;
  OpenFile(to_oem(name).c_str(), &info, OF_DELETE);
}

// A copy is built under this name beside the table it makes ("NAME$$C.DBF", its memo file
// "NAME$$C.DBT"), which takes its name only once it is whole.
std::string working_name(const char* name) {
  const std::string spelt = spelled_name(name, ".DBF");
  const size_t point = spelt.rfind('.');
  return base_name(spelt, true, false) + "$$C" + spelt.substr(point);
}

// Puts the working file `name` on the disk with the access of the file it replaces.
bool commit_file_named(const std::string& name, const std::string& replaced) {
  const HFILE file = open_working_file(name, kOpenShared | kOpenQuiet);
  const bool committed = file != -1 && kernel::keep_access(to_oem(replaced), file) && kernel::commit_file(file);
  if (file != -1) _lclose(file);
  return committed;
}

// The whole copy takes its name, table first: a failure on the way leaves no part of it under
// that name. False after 680 or 340.
bool place_copy(const std::string& working, const char* name, bool memo) {
  const std::string table = spelled_name(name, ".DBF");
  const std::string working_memo = memo_name_for(working);
  if (!commit_file_named(working, table) || (memo && !commit_file_named(working_memo, memo_name_for(table)))) {
    report_error(kErrFileWrite, working);
    return false;
  }
  if (!kernel::rename_file(to_oem(working), to_oem(table))) return report_error(kErrCreateDatabase, name), false;
  if (memo && !kernel::rename_file(to_oem(working_memo), to_oem(memo_name_for(table)))) {
    delete_file(table);
    return report_error(kErrCreateDatabase, name), false;
  }
  return true;
}

// Field by field, so that a field the new table had to shorten cannot shift the others.
void copy_record_bytes(const WorkArea& from, WorkArea& to, bool memos) {
  // Byte 0 is the deletion mark and belongs to no field.
  to.record[0] = from.record[0];
  const int n = std::min(from.field_count, to.field_count);
  for (int i = 0; i < n; ++i) {
    const FieldDescriptor& a = from.fields[i];
    const FieldDescriptor& b = to.fields[i];
    char* into = to.record + b.offset;
    // A reference into the source's memo file means nothing in the target's.
    if (b.type == 'M' && !memos) {
      std::memset(into, ' ', b.length);
      continue;
    }
    std::memcpy(into, from.record + a.offset, std::min(a.length, b.length));
  }
}

class CopyRun {
 public:
  CopyRun(int source, int target) : source_(source), target_(target) {
    // Settled once for the whole run. The field test comes first, so a source without memo fields
    // opens no memo file here.
    memos_ = has_memo_field(source_area()) && memos_movable(source_area(), target_area());
  }

  // The records in view, without those marked deleted: false after a reported failure.
  bool copy_records() {
    engine().current_area = static_cast<int16_t>(source_);
    const int32_t count = record_count(source_area());
    int moved = top_of_view(source_area());
    // The count taken at the start limits the walk as well as kAtEnd. With three records in view
    // the third skip gives kAtEnd, which is success, as is using up the count; any other result is
    // a failure.
    for (int32_t i = 0; i < count && moved == kMoved; ++i) {
      if (source_area().record[0] != '*' && !copy_one()) return false;
      moved = skip_in_view(source_area(), 1);
    }
    return moved == kMoved || moved == kAtEnd;
  }

 private:
  WorkArea& source_area() const { return *work_area_at(source_); }
  WorkArea& target_area() const { return *work_area_at(target_); }

  bool copy_one() {
    WorkArea& to = target_area();
    copy_record_bytes(source_area(), to, memos_);
    if (append_record(to) != 0) return false;
    if (!memos_) return true;
    // Read after the append, because copy_memo needs the number of the new record.
    const int32_t record = to.record_number;
    for (int i = 0; i < source_area().field_count && i < to.field_count; ++i) {
      if (source_area().fields[i].type != 'M' || to.fields[i].type != 'M') continue;
      if (memo_maintenance().copy_memo(source_, i, target_, i, record) != 0) return false;
    }
    return true;
  }

  int source_, target_;
  bool memos_ = false;
};

}  // namespace

bool lock_whole_table(WorkArea& area, int message) {
  for (;;) {
    const int locked = lock_target(area, kWholeFile, engine().lock_retry_time);
    if (locked == kLockGranted) return true;
    // Only a busy table leads to the question; another failure ends the loop at once.
    if (locked != kLockBusy || !retry_prompt(message)) return false;
  }
}

std::vector<FieldDescriptor> field_table(const WorkArea& area) {
  return std::vector<FieldDescriptor>(area.fields, area.fields + area.field_count);
}

bool memos_movable(WorkArea& source, WorkArea& target) {
  const MemoMaintenance& memo = memo_maintenance();
  return memo.open_memo_file && memo.copy_memo && memo.open_memo_file(source) &&
         memo.open_memo_file(target);
}

int16_t copy_structure(int source, const char* name) {
  const int target = create_target(source, name);
  if (target < 0) return 0;
  close_created_table(target, source);
  return -1;
}

int16_t copy_table(int source, const char* name) {
  if (!lock_whole_table(*work_area_at(source), kRetryCopy)) return 0;
  const int32_t noted = work_area_at(source)->record_number;
  const std::string working = name ? working_name(name) : std::string();
  const int target = create_target(source, name, working);
  if (target < 0) {
    delete_file(working);
    delete_file(memo_name_for(working));
    release_locks(*work_area_at(source), kReleaseEverything);
    return 0;
  }
  reset_work_area_defaults(*work_area_at(target));
  bool copied = CopyRun(source, target).copy_records();
  const bool memo = has_memo_field(*work_area_at(target));
  close_created_table(target, source);
  copied = copied && place_copy(working, name, memo);
  if (!copied) {
    delete_file(working);
    delete_file(memo_name_for(working));
  }
  WorkArea& area = *work_area_at(source);
  go_to_record(area, noted);
  release_locks(area, kReleaseEverything);
  return copied ? -1 : 0;
}

}  // namespace kordin::engine
