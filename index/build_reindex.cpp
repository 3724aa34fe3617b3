#include "index/build_reindex.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "engine/crash_points.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/file_names.h"
#include "engine/locks.h"
#include "engine/maintenance_hooks.h"
#include "engine/seams.h"
#include "engine/record_io.h"
#include "engine/selection.h"
#include "engine/task_settings.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"
#include "index/build_index.h"
#include "index/descriptor.h"
#include "index/index_damage.h"
#include "index/index_files.h"
#include "index/index_lock.h"
#include "index/open_index.h"
#include "index/page_cache.h"
#include "index/page_io.h"
#include "kordin_win_kernel.h"
#include "platform/kernel/file_commit.h"
#include "platform/kernel/files.h"
#include "platform/kernel/working_file.h"

namespace kordin::index {

namespace {

constexpr int kSeekFromStart = 0;
constexpr int kSeekFromEnd = 2;

// What a rebuild must leave as it found: the current work area and the record state.
class SavedPosition {
 public:
  SavedPosition(engine::WorkArea& area, int area_index)
      : area_index_(area_index),
        previous_(engine::select_work_area(area_index)),
        record_number_(area.record_number),
        bof_(area.bof),
        eof_(area.eof),
        buffer_(area.record, static_cast<size_t>(area.record_length)) {}
  ~SavedPosition() {
    if (engine::WorkArea* area = engine::work_area_at(area_index_)) {
      std::memcpy(area->record, buffer_.data(), buffer_.size());
      area->record_number = record_number_;
      area->bof = bof_;
      area->eof = eof_;
    }
    engine::engine().current_area = static_cast<int16_t>(previous_);
  }
  SavedPosition(const SavedPosition&) = delete;
  SavedPosition& operator=(const SavedPosition&) = delete;

 private:
  int area_index_;
  int previous_;
  int32_t record_number_;
  int16_t bof_, eof_;
  std::string buffer_;
};

// A failed build leaves no tree to trust: the descriptor points nowhere (every page access
// then fails with 908) and its header is not written back.
void forget_tree(int descriptor) {
  IndexDescriptor* entry = descriptor_at(descriptor);
  if (entry == nullptr) return;
  drop_pages(*entry, true);
  set_header_root(entry->header, 0);
  set_header_version(entry->header, entry->known_version);
}

bool fresh_file(const IndexDescriptor& entry) { return _llseek(entry.file, 0, kSeekFromEnd) < kHeaderCopySize; }

// The index lock for a build: a file just created has no header to read yet, and a damaged
// index is locked to be mended.
int lock_for_build(int descriptor) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  if (entry.lock_held || !fresh_file(entry) || descriptor_read_only(entry)) {
    return lock_index_to_rebuild(descriptor, engine::engine().lock_retry_time);
  }
  const int locked = engine::try_lock(entry.file, engine::kIndexLockRange, engine::engine().lock_retry_time);
  if (locked == engine::kLockGranted) entry.lock_held = 1;
  return locked;
}

// An existing index is rebuilt under this name beside it (as a new one is built, below).
std::string rebuild_name(const std::string& full_name) {
  return engine::base_name(full_name, true, false) + ".$$N";
}

void delete_file(const std::string& name) {
  OFSTRUCT info;
  OpenFile(name.c_str(), &info, OF_DELETE);
}

// What a build changes of a descriptor besides its pages, put back when the build fails.
class DescriptorState {
 public:
  explicit DescriptorState(const IndexDescriptor& entry)
      : geometry_(entry.geometry), key_type_(entry.key_type), known_version_(entry.known_version),
        damaged_(entry.damaged), reshaped_(entry.reshaped), marked_(entry.marked) {
    std::memcpy(header_, entry.header, sizeof header_);
  }
  void restore(IndexDescriptor& entry) const {
    std::memcpy(entry.header, header_, sizeof header_);
    entry.geometry = geometry_;
    entry.key_type = key_type_;
    entry.known_version = known_version_;
    entry.damaged = damaged_;
    entry.reshaped = reshaped_;
    entry.marked = marked_;
  }

 private:
  uint8_t header_[kHeaderCopySize];
  Geometry geometry_;
  char key_type_;
  uint16_t known_version_;
  int16_t damaged_;
  int16_t reshaped_, marked_;
};

int write_failed(const IndexDescriptor& entry) {
  engine::report_error(engine::kErrFileWrite, entry.file_name);
  return -1;
}

// The new index, whole in `scratch`, takes the place of the old one's bytes in its own file,
// which every program holding it open keeps: first the old header is marked for rebuild, then
// the pages are copied, the file cut after them, and the new header written last. A failure
// before the mark leaves the old index as it was; one after it, an index reported bad.
int copy_over(IndexDescriptor& entry, HFILE scratch) {
  const int64_t size = kernel::file_size(scratch);
  uint8_t mark[2];
  base::put_u16(mark, base::get_u16(entry.header + kSignatureOffset) | kSignatureRebuildMark);
  if (size < kPageSize || kernel::write_at(entry.file, kSignatureOffset, mark, sizeof mark) != sizeof mark ||
      !kernel::commit_file(entry.file)) {
    return write_failed(entry);
  }
  constexpr UINT kPiece = 32 * 1024;
  std::vector<uint8_t> piece(kPiece);
  bool whole = true;
  for (int64_t at = kPageSize; at < size && whole; at += kPiece) {
    const UINT bytes = static_cast<UINT>(std::min<int64_t>(kPiece, size - at));
    whole = kernel::read_at(scratch, at, piece.data(), bytes) == bytes &&
            kernel::write_at(entry.file, at, piece.data(), bytes) == bytes;
  }
  whole = whole && _llseek(entry.file, static_cast<LONG>(size), kSeekFromStart) == size &&
          _lwrite(entry.file, nullptr, 0) == 0;  // writing nothing cuts the file
  whole = whole && kernel::read_at(scratch, 0, piece.data(), kPageSize) == kPageSize &&
          kernel::write_at(entry.file, 0, piece.data(), kPageSize) == kPageSize && kernel::commit_file(entry.file);
  if (whole) return 0;
  mark_for_rebuild(entry);
  return write_failed(entry);
}

// Builds the index into a file of its own beside it and copies the result over it: a build
// that fails (a full disk, a record that cannot be read) changes no byte of the index.
int build_beside(int descriptor) {
  IndexDescriptor* entry = descriptor_at(descriptor);
  const DescriptorState before(*entry);
  const std::string scratch_name = rebuild_name(entry->file_name);
  const HFILE scratch = engine::create_working_file(scratch_name, entry->file_name);
  if (scratch == -1) return -1;
  drop_pages(*entry, true);
  const HFILE own = entry->file;
  entry->file = scratch;
  entry->file_length = 0;
  entry->damaged = 0;  // the new tree is whole, whatever the old one was
  int result = build_index(descriptor);
  entry = descriptor_at(descriptor);
  // The item a build inserts after its header may have changed pages and the header copy.
  if (result == 0 && (write_dirty_pages(*entry) != 0 || write_header_copy(*entry) != 0)) result = -1;
  if (result == 0 && !kernel::commit_file(scratch)) result = write_failed(*entry);
  drop_pages(*entry, true);
  entry->file = own;
  entry->file_length = 0;
  if (result == 0) result = copy_over(*entry, scratch);
  else before.restore(*entry);
  drop_pages(*entry, true);  // the kept copies of the old file's pages
  _lclose(scratch);
  delete_file(scratch_name);
  return result;
}

int rebuild_one(int descriptor) {
  const int locked = lock_for_build(descriptor);
  if (locked != 0) return locked;
  // A new index is built straight into its file, itself a temporary one (create_index).
  int built;
  if (fresh_file(*descriptor_at(descriptor))) {
    built = build_index(descriptor);
    if (built != 0) forget_tree(descriptor);
  } else {
    built = build_beside(descriptor);
  }
  const int released = release_index(descriptor);
  return built != 0 || released != 0 ? -1 : 0;
}

int area_index_of(const engine::WorkArea& area) {
  const engine::SlotTable& table = engine::engine().work_areas;
  for (int i = 0; i < table.count(); ++i) {
    if (engine::work_area_at(i) == &area) return i;
  }
  return -1;
}

std::vector<std::string> open_index_names(const engine::WorkArea& area) {
  std::vector<std::string> names;
  int steps = engine::engine().index_descriptors.count();
  for (int i = area.first_index; i >= 0 && steps-- > 0;) {
    const IndexDescriptor* entry = descriptor_at(i);
    if (entry == nullptr) break;
    names.emplace_back(entry->file_name);
    i = entry->next;
  }
  return names;
}

// Zeroes the header page of the index file, as a build does before it writes the tree.
void invalidate_index_file(const std::string& name) {
  const HFILE file = engine::open_file(name, engine::kOpenShared | engine::kOpenQuiet);
  if (file == -1) return;
  const uint8_t zeros[kPageSize] = {};
  if (_llseek(file, 0, kSeekFromStart) == 0) _lwrite(file, zeros, kPageSize);
  _lclose(file);
}

// A pack finished at the table's open rebuilds the indexes that were open when it was decided.
// One that cannot be rebuilt (or opened) gets a header no reader accepts: it is reported bad
// rather than read against records that moved.
void rebuild_index_file(int area_index, const std::string& name) {
  const int previous = engine::select_work_area(area_index);
  const int descriptor = open_index(name);
  const bool rebuilt = descriptor >= 0 && reindex(area_index, descriptor) == 0;
  if (descriptor >= 0) close_index(descriptor);
  if (!rebuilt) invalidate_index_file(name);
  engine::engine().current_area = static_cast<int16_t>(previous);
}

int reindex_hook(engine::WorkArea& area) {
  const int index = area_index_of(area);
  return index < 0 ? 0 : reindex(index, -1);
}

// The version a replaced file had, so that programs holding it open see the change.
uint16_t previous_version(const std::string& name) {
  const HFILE file = engine::open_file(name, engine::kOpenShared | engine::kOpenQuiet | engine::kOpenReadOnly);
  if (file == -1) return 0;
  uint8_t bytes[2] = {};
  if (_llseek(file, kVersionOffset, kSeekFromStart) != kVersionOffset ||
      _lread(file, bytes, sizeof bytes) != sizeof bytes) {
    bytes[0] = bytes[1] = 0;
  }
  _lclose(file);
  return base::get_u16(bytes);
}

// The key's text as stored: OEM unless the task works in ANSI.
std::string stored_text(std::string_view text) {
  std::string stored(text.substr(0, kExpressionSize - 1));
  if (engine::quiet_task_settings().ansi == 0) {
    AnsiToOemBuff(stored.data(), stored.data(), static_cast<UINT>(stored.size()));
  }
  return stored;
}

// The key of a new index must be character: compiled and evaluated once on the current record.
int check_new_key(const std::string& key, const std::string& file_name) {
  uint8_t* block = nullptr;
  if (expr::compile_expression(key.c_str(), &block) < 0) return -1;
  const char* value = expr::evaluate_normalized(block);
  const char type = expr::expression_state().result_type;
  expr::free_expression(block);
  expr::expression_state().text = nullptr;
  if (value == nullptr) return -1;
  if (type != 'C') return engine::report_error(engine::kErrKeyNotString, file_name), -1;
  return 0;
}

// A new index is built under this name beside its own and renamed into place once whole, so
// that a build that fails (or is killed) leaves the file it replaces as it was, or none.
std::string temporary_index_name(const std::string& full_name) { return rebuild_name(full_name); }

// A descriptor for the new file (open under its temporary name) at the front of the work
// area's chain.
int new_descriptor(const std::string& full_name, int area_index, std::string_view key,
                   std::string_view condition) {
  const int descriptor = take_descriptor(-1);
  if (descriptor < 0) return -1;
  IndexDescriptor& entry = *descriptor_at(descriptor);
  std::memcpy(entry.file_name, full_name.data(), full_name.size());
  entry.owner_task = GetCurrentTask();
  entry.unique = 0;
  entry.known_version = previous_version(full_name);
  // The texts only: build_index sizes the header from the key's value.
  size_new_header(entry.header, 1, 0, entry.known_version, stored_text(key), condition, false);
  // Made like the table, as a new companion of it; a file it replaces lends its own access at
  // the switch.
  entry.file = engine::create_working_file(temporary_index_name(full_name),
                                           engine::work_area_at(area_index)->file_name);
  if (entry.file == -1) {
    give_back_descriptor(descriptor);
    return -1;
  }
  attach_index(descriptor, area_index);
  return descriptor;
}

// The file a new index replaces, held exclusively from the build until the new file has taken
// its name: no other program has it open (a replaced file it held would be lost to it).
class ReplacedFile {
 public:
  explicit ReplacedFile(const std::string& name) {
    OFSTRUCT info;
    exists_ = OpenFile(name.c_str(), &info, OF_EXIST) != HFILE_ERROR;
    if (exists_) file_ = engine::open_file(name, engine::kOpenExclusive | engine::kOpenQuiet);
  }
  ~ReplacedFile() {
    if (file_ != -1) _lclose(file_);
  }
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  bool held_elsewhere() const { return exists_ && file_ == -1; }

 private:
  bool exists_ = false;
  HFILE file_ = -1;
};

// Builds the new index under its temporary name and renames it over the file it replaces (an
// existing file of that name in any case keeps its spelling; a new one takes the caller's):
// 0, -1 after a reported error (600 when another program has the old file open), -2 busy.
int build_and_place(int area_index, int descriptor, const std::string& full_name,
                    std::string_view name) {
  const ReplacedFile replaced(full_name);
  if (replaced.held_elsewhere()) return engine::report_error(engine::kErrFileCreate, full_name), -1;
  const int built = reindex(area_index, descriptor);
  if (built != 0) return built;
  // Whole on the disk before it takes the old file's name.
  if (!kernel::commit_file(descriptor_at(descriptor)->file)) {
    return engine::report_error(engine::kErrFileWrite, full_name), -1;
  }
  engine::crash_point(engine::CrashPoint::kIndexBuilt);
  if (!kernel::keep_access(engine::to_oem(full_name), descriptor_at(descriptor)->file)) {
    return engine::report_error(engine::kErrFileCreate, full_name), -1;
  }
  if (!kernel::rename_file(temporary_index_name(full_name), engine::spelled_name(name, ".NTX"))) {
    engine::report_error(engine::kErrFileCreate, full_name);
    return -1;
  }
  return 0;
}

}  // namespace

int reindex(int area_index, int descriptor) {
  engine::WorkArea* area = engine::work_area_at(area_index);
  if (area == nullptr) return -1;
  SavedPosition saved(*area, area_index);
  const int locked = engine::lock_target(*area, engine::kWholeFile, engine::engine().lock_retry_time);
  if (locked != 0) return locked;
  if (engine::flush_changed_record(*area) != 0) return -1;
  if (descriptor >= 0) return rebuild_one(descriptor);
  int steps = engine::engine().index_descriptors.count();
  for (int i = area->first_index; i >= 0 && steps-- > 0;) {
    const IndexDescriptor* entry = descriptor_at(i);
    if (entry == nullptr) break;
    const int next = entry->next;
    const int result = rebuild_one(i);
    if (result != 0) return result;
    engine::crash_point(engine::CrashPoint::kIndexRebuilt);
    area = engine::work_area_at(area_index);
    i = next;
  }
  return 0;
}

int create_index(std::string_view name, std::string_view key, std::string_view condition) {
  const std::string full_name = index_file_name(name);
  if (full_name.size() >= kIndexNameSize) {
    engine::report_error(engine::kErrFileNameInvalid, full_name);
    return -1;
  }
  const int open = find_area_index(full_name);
  if (open >= 0) close_index(open);
  const int area_index = engine::engine().current_area;
  engine::WorkArea* area = engine::current_work_area();
  if (area == nullptr) return engine::report_error(engine::kErrNoDatabase), -1;
  const int locked = engine::lock_target(*area, engine::kWholeFile, engine::engine().lock_retry_time);
  if (locked != 0) return locked;
  if (check_new_key(std::string(key), full_name) != 0) return -1;
  const int previous = area->selected_index;
  const int descriptor = new_descriptor(full_name, area_index, key, condition);
  if (descriptor < 0) return -1;
  const int built = build_and_place(area_index, descriptor, full_name, name);
  if (built != 0) {
    close_index(descriptor);
    delete_file(temporary_index_name(full_name));
    if (engine::WorkArea* again = engine::work_area_at(area_index)) {
      again->selected_index = static_cast<int16_t>(area_has_index(*again, previous) ? previous : -1);
    }
    return built;
  }
  select_index(descriptor);
  return descriptor;
}

void install_build_layer() {
  engine::set_reindex_hook(reindex_hook);
  engine::set_index_maintenance({open_index_names, rebuild_index_file});
}

}  // namespace kordin::index
