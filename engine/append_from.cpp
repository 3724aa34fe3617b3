#include "engine/append_from.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/field_descriptor.h"
#include "engine/file_names.h"
#include "engine/locks.h"
#include "engine/maintenance_hooks.h"
#include "engine/record_io.h"
#include "engine/record_write.h"
#include "engine/retry_prompt.h"
#include "engine/seams.h"
#include "engine/table_copy.h"
#include "engine/tables.h"

namespace kordin::engine {

namespace {

struct FieldPair {
  int source, target;
};

// `source` placed so that its last byte is target byte end - 1 (cut at the front to fit).
void right_align(std::string_view source, char* target, int end) {
  if (end <= 0) return;
  const auto room = static_cast<size_t>(end);
  if (source.size() >= room) {
    std::memcpy(target, source.data() + source.size() - room, room);
  } else {
    std::memcpy(target + room - source.size(), source.data(), source.size());
  }
}

// Zero decimals: "0." and dt zeros in the last dt + 2 bytes (what fits of them).
void write_zero_decimals(char* target, int length, int decimals) {
  std::string zeros = "0." + std::string(static_cast<size_t>(decimals), '0');
  right_align(zeros, target, length);
}

std::vector<FieldPair> pair_fields(const WorkArea& source, const WorkArea& target) {
  std::vector<FieldPair> pairs;
  for (int i = 0; i < source.field_count; ++i) {
    const FieldDescriptor& from = source.fields[i];
    for (int j = 0; j < target.field_count; ++j) {
      const FieldDescriptor& to = target.fields[j];
      if (from.type == to.type && std::memcmp(from.name, to.name, kFieldNameSize) == 0) {
        pairs.push_back({i, j});
        break;
      }
    }
  }
  return pairs;
}

// A separate work area on the source, even when the task has the table open already: closing
// it at the end must not close the caller's own.
int open_source(const char* name) {
  const int index = open_table(name, kOpenShared, true);
  if (index < 0) return -1;
  WorkArea& area = *work_area_at(index);
  reset_work_area_defaults(area);
  go_top(area);
  release_locks(area, kReleaseEverything);
  return index;
}

void close_area(int index) {
  engine().current_area = static_cast<int16_t>(index);
  close_current_work_area();
}

class AppendRun {
 public:
  AppendRun(int target, int source) : target_(target), source_(source) {}

  // Pairs the fields: false after 1420.
  bool pair(const char* source_name) {
    pairs_ = pair_fields(source(), target());
    if (pairs_.empty()) {
      report_error(kErrNoFieldPair, source_name);
      return false;
    }
    const bool memo_pairs = std::any_of(pairs_.begin(), pairs_.end(), [&](const FieldPair& p) {
      return source().fields[p.source].type == 'M';
    });
    memos_ = memo_pairs && memos_movable(source(), target());
    return true;
  }

  // Every source record, deleted ones too, as a new active record: false on a failure.
  bool copy_records() {
    for (int moved = go_top(source()); moved != kAtEnd; moved = skip_records(source(), 1)) {
      if (moved != kMoved || !append_one()) return false;
    }
    return true;
  }

 private:
  WorkArea& target() const { return *work_area_at(target_); }
  WorkArea& source() const { return *work_area_at(source_); }

  bool append_one() {
    WorkArea& to = target();
    engine().current_area = static_cast<int16_t>(target_);
    if (flush_changed_record(to) != 0) return false;
    blank_buffer(to);
    if (append_record(to) != 0) return false;
    const int32_t record = to.record_number;
    for (const FieldPair& pair : pairs_) copy_text(pair);
    if (write_record(to, record) != 0) return false;
    // A memo write re-reads the record: the copied texts are on disk before it.
    for (const FieldPair& pair : pairs_) {
      if (!memos_ || source().fields[pair.source].type != 'M') continue;
      if (memo_maintenance().copy_memo(source_, pair.source, target_, pair.target, record) != 0) {
        return false;
      }
    }
    return true;
  }

  void copy_text(const FieldPair& pair) {
    const FieldDescriptor& from = source().fields[pair.source];
    const FieldDescriptor& to = target().fields[pair.target];
    if (from.type == 'M') return;
    copy_pair_text(std::string_view(source().record + from.offset, from.length), from.decimals,
                   target().record + to.offset, to.length, to.decimals, from.type == 'N');
  }

  int target_, source_;
  std::vector<FieldPair> pairs_;
  bool memos_ = false;
};

// Closes the source and leaves the target current with its locks released: 0.
int16_t finish(int target, int source) {
  if (source >= 0) close_area(source);
  engine().current_area = static_cast<int16_t>(target);
  release_locks(*work_area_at(target), kReleaseEverything);
  return 0;
}

}  // namespace

void copy_pair_text(std::string_view source, int source_decimals, char* target,
                    int target_length, int target_decimals, bool numeric) {
  const int t = target_length;
  if (!numeric) {
    std::memcpy(target, source.data(), std::min(source.size(), static_cast<size_t>(t)));
    return;
  }
  const int ds = source_decimals, dt = target_decimals;
  if (ds > dt) {
    // Digits dropped without rounding, and the point with them when none stay.
    const size_t drop = static_cast<size_t>(ds - dt + (dt == 0 ? 1 : 0));
    source = source.substr(0, source.size() - std::min(drop, source.size()));
  }
  if (ds >= dt) return right_align(source, target, t);
  write_zero_decimals(target, t, dt);
  right_align(source, target, ds > 0 ? t - (dt - ds) : t - dt - 1);
}

int16_t append_from(int target_index, const char* source_name) {
  WorkArea* target = work_area_at(target_index);
  if (!target || target->read_only || !source_name) return 0;
  if (!lock_whole_table(*target, kRetryAppendFromTarget)) return 0;
  const int source = open_source(source_name);
  if (source < 0) {
    finish(target_index, -1);
    report_error(kErrAppendSourceOpen, source_name);
    return 0;
  }
  if (!lock_whole_table(*work_area_at(source), kRetryAppendFromSource)) {
    return finish(target_index, source);
  }
  AppendRun run(target_index, source);
  if (!run.pair(source_name) || !run.copy_records()) return finish(target_index, source);
  finish(target_index, source);
  go_top(*work_area_at(target_index));
  return -1;
}

}  // namespace kordin::engine
