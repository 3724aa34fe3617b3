#include "engine/pack_journal.h"

#include <algorithm>
#include <cstring>

#include "engine/crash_points.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/file_names.h"
#include "engine/large_io.h"
#include "engine/locks.h"
#include "engine/maintenance_hooks.h"
#include "engine/pack_buffer.h"
#include "engine/record_delete.h"
#include "engine/record_io.h"
#include "engine/tables.h"
#include "platform/kernel/dos_names.h"
#include "platform/kernel/file_commit.h"
#include "platform/kernel/files.h"

namespace kordin::engine {

namespace {

constexpr char kMarkerTag[8] = {'K', 'D', 'P', 'A', 'C', 'K', 0x1A, 0x01};
constexpr size_t kMarkerLimit = 1 << 20;

// The marker's bytes: the tag, the plan's numbers and index names, then an FNV-1a checksum of
// all before it, little-endian throughout.
class MarkerBytes {
 public:
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>(v >> (8 * i));
  }
  void text(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    bytes_ += s;
  }
  std::string sealed() {
    bytes_.insert(0, kMarkerTag, sizeof kMarkerTag);
    u32(checksum(bytes_));
    return bytes_;
  }
  static uint32_t checksum(std::string_view bytes) {
    uint32_t hash = 2166136261u;
    for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
  }

 private:
  std::string bytes_;
};

class MarkerReader {
 public:
  explicit MarkerReader(std::string_view bytes) : bytes_(bytes) {}
  bool u32(uint32_t& v) {
    if (bytes_.size() - at_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(bytes_[at_ + i])} << (8 * i);
    at_ += 4;
    return true;
  }
  bool text(std::string& s) {
    uint32_t n = 0;
    if (!u32(n) || bytes_.size() - at_ < n) return false;
    s.assign(bytes_.substr(at_, n));
    at_ += n;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

std::string encode(const PackPlan& plan) {
  MarkerBytes out;
  out.u32(static_cast<uint32_t>(plan.first_changed));
  out.u32(static_cast<uint32_t>(plan.new_count));
  out.u32(plan.record_length);
  out.u32(plan.memo_switch ? 1 : 0);
  out.u32(static_cast<uint32_t>(plan.indexes.size()));
  for (const std::string& name : plan.indexes) out.text(name);
  return out.sealed();
}

// False for a marker cut short by a kill (or not ours): the pack was not decided.
bool decode(std::string_view bytes, PackPlan& plan) {
  constexpr size_t kTag = sizeof kMarkerTag;
  if (bytes.size() < kTag + 4 || std::memcmp(bytes.data(), kMarkerTag, kTag) != 0) return false;
  const std::string_view body = bytes.substr(kTag, bytes.size() - kTag - 4);
  uint32_t sum = 0;
  MarkerReader tail(bytes.substr(bytes.size() - 4));
  if (!tail.u32(sum) || sum != MarkerBytes::checksum(bytes.substr(0, bytes.size() - 4))) {
    return false;
  }
  MarkerReader in(body);
  uint32_t first = 0, count = 0, length = 0, memo = 0, indexes = 0;
  if (!in.u32(first) || !in.u32(count) || !in.u32(length) || !in.u32(memo) || !in.u32(indexes)) {
    return false;
  }
  plan.first_changed = static_cast<int32_t>(first);
  plan.new_count = static_cast<int32_t>(count);
  plan.record_length = static_cast<uint16_t>(length);
  plan.memo_switch = memo != 0;
  plan.indexes.assign(std::min<uint32_t>(indexes, 4096), std::string());
  for (std::string& name : plan.indexes) {
    if (!in.text(name)) return false;
  }
  return true;
}

// A working file of the pack: never through a link.
HFILE open_quietly(const std::string& name, int mode) {
  return open_working_file(name, mode | kOpenQuiet);
}

void delete_file(const std::string& name) {
  OFSTRUCT info;
  OpenFile(name.c_str(), &info, OF_DELETE);
}

// The marker's plan; false when there is no whole marker.
bool read_marker(const PackFiles& files, PackPlan& plan) {
  const HFILE file = open_quietly(files.marker, kOpenShared | kOpenReadOnly);
  if (file == -1) return false;
  const int64_t size = kernel::file_size(file);
  std::string bytes(static_cast<size_t>(std::clamp<int64_t>(size, 0, kMarkerLimit)), '\0');
  const int32_t got = read_large(file, bytes.data(), static_cast<int32_t>(bytes.size()));
  _lclose(file);
  return got == static_cast<int32_t>(bytes.size()) && decode(bytes, plan);
}

// Copies name.$$R over the table's records from the first changed one: 0, or -1 (reported).
int place_new_records(WorkArea& area, const PackFiles& files, const PackPlan& plan) {
  const HFILE image = open_quietly(files.records, kOpenShared | kOpenReadOnly);
  if (image == -1) return 0;  // already placed: name.$$R goes only after the table is whole
  MoveBuffer buffer(area);
  const int32_t length = area.record_length;
  int result = 0;
  for (int32_t at = plan.first_changed; at <= plan.new_count && result == 0;) {
    const int32_t wanted = std::min(buffer.records(), plan.new_count - at + 1);
    const int32_t got = read_large(image, buffer.data(), wanted * length);
    if (got != wanted * length) {
      report_error(kErrFileRead, files.records);
      result = -1;
    } else if (write_records(area, at, buffer.data(), wanted) != 0) {
      result = -1;
    } else {
      at += wanted;
      crash_point(CrashPoint::kPackRecordsPlaced);
    }
  }
  _lclose(image);
  blank_buffer(area);  // the move may have used the record buffers
  if (result != 0) return -1;
  if (cut_records(area, plan.new_count) != 0) return -1;
  // The marker goes only once the table is on the disk as it now reads.
  if (!kernel::commit_file(area.table_file)) return report_error(kErrFileWrite, area.file_name), -1;
  crash_point(CrashPoint::kPackTableCut);
  return 0;
}

// Copies name.$$$ over the memo file, which stays the same file for every program that has
// it open, and cuts it after the copy: 0, or -1 (reported).
int copy_memo_file(HFILE from, HFILE to, const PackFiles& files) {
  constexpr int32_t kPiece = 65536;
  std::string buffer(kPiece, '\0');
  int32_t got;
  while ((got = read_large(from, buffer.data(), kPiece)) > 0) {
    if (write_large(to, buffer.data(), got, false) != 0) return -1;
  }
  if (got < 0) return -1;
  if (_lwrite(to, nullptr, 0) != 0 || !kernel::commit_file(to)) {  // writing nothing cuts
    report_error(kErrFileWrite, files.memo_file);
    return -1;
  }
  return 0;
}

// Puts the new memo file in place under the memo file's lock (no memo is written meanwhile)
// and deletes name.$$$, which marks the step done: 0, or -1 (reported), -2 busy.
int switch_memo_file(WorkArea& area, const PackFiles& files) {
  const HFILE from = open_quietly(files.memo, kOpenShared | kOpenReadOnly);
  if (from == -1) return 0;  // switched already
  // Closing any handle of the file would drop the lock this process takes on it.
  if (close_hooks().close_memo) close_hooks().close_memo(area);
  const HFILE to = open_file(files.memo_file, kOpenShared | kOpenQuiet);
  if (to == -1) {  // no memo file to keep: the new one takes the name
    _lclose(from);
    if (kernel::rename_file(files.memo, files.memo_file)) return 0;
    return report_error(kErrFileCreate, files.memo_file), -1;
  }
  int result = try_lock(to, kMemoFileLock, engine().lock_retry_time);
  if (result == kLockGranted) {
    result = _llseek(to, 0, 0) == 0 ? copy_memo_file(from, to, files) : -1;
    unlock_range(to, kMemoFileLock);
  }
  _lclose(to);
  _lclose(from);
  if (result != 0) return result;
  crash_point(CrashPoint::kPackMemoSwitched);
  delete_file(files.memo);
  return 0;
}

// Any file of a pack beside the table, spelt as the engine makes them (in upper case): three
// looks, however many files the folder holds, at every open.
bool pack_files_present(const PackFiles& files) {
  return kernel::any_exists_as_spelt(
      {to_oem(files.marker), to_oem(files.records), to_oem(files.memo)});
}

// Finishes a decided pack, or undoes one that was not, under the whole-file lock.
int finish_or_undo(int area_index, const PackFiles& files) {
  WorkArea* area = work_area_at(area_index);
  // Another program holding the table may be packing it right now: it finishes its own pack,
  // which the retry time lets us wait for.
  if (lock_table_for_maintenance(*area, engine().lock_retry_time, true) != kLockGranted) return 0;
  PackPlan plan;
  int result = 0;
  if (read_marker(files, plan) && plan.record_length == area->record_length) {
    result = apply_pack(*area, files, plan);
    if (result == 0) {
      for (const std::string& name : plan.indexes) rebuild_index_file(area_index, name);
      delete_file(files.marker);
    }
  } else {
    remove_pack_files(files);
  }
  if (WorkArea* again = work_area_at(area_index)) release_locks(*again, kReleaseEverything);
  return result;
}

}  // namespace

PackFiles pack_files(const WorkArea& area) {
  const std::string base = base_name(area.file_name, true, false);
  return PackFiles{base + ".$$R", base + ".$$$", base + ".$$P", base + ".DBT", area.file_name};
}

int commit_pack(const PackFiles& files, const PackPlan& plan) {
  const std::string bytes = encode(plan);
  const HFILE file = create_working_file(files.marker, files.table);
  if (file == -1) return -1;
  const bool written = write_large(file, bytes.data(), static_cast<int32_t>(bytes.size()), false) == 0;
  const bool committed = written && kernel::commit_file(file);
  _lclose(file);
  if (!committed || !kernel::commit_folder_of(files.marker)) {
    if (written) report_error(kErrFileWrite, files.marker);  // a short write reported already
    delete_file(files.marker);
    return -1;
  }
  crash_point(CrashPoint::kPackCommitted);
  return 0;
}

int apply_pack(WorkArea& area, const PackFiles& files, const PackPlan& plan) {
  if (place_new_records(area, files, plan) != 0) return -1;
  if (plan.memo_switch && switch_memo_file(area, files) != 0) return -1;
  delete_file(files.records);
  kernel::commit_folder_of(files.marker);
  return 0;
}

void remove_pack_files(const PackFiles& files) {
  delete_file(files.records);
  delete_file(files.memo);
  delete_file(files.marker);
}

int finish_interrupted_pack(int area_index) {
  WorkArea* area = work_area_at(area_index);
  if (area == nullptr) return 0;
  const PackFiles files = pack_files(*area);
  if (!pack_files_present(files)) return 0;
  if (!area->read_only) return finish_or_undo(area_index, files);
  // A table opened for reading is still finished, through a handle that may write, so that no
  // reader sees a half-switched table; where it cannot be written it stays as it is.
  const HFILE writable = open_file(area->file_name, kOpenShared | kOpenQuiet);
  if (writable == -1) return 0;
  const HFILE reading = area->table_file;
  area->table_file = writable;
  area->read_only = 0;
  const int result = finish_or_undo(area_index, files);
  area = work_area_at(area_index);
  if (close_hooks().close_memo) close_hooks().close_memo(*area);
  area->table_file = reading;
  area->read_only = 1;
  _lclose(writable);
  return result;
}

}  // namespace kordin::engine
