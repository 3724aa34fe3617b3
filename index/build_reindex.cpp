#include "index/build_reindex.h"

#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/file_names.h"
#include "engine/layers.h"
#include "engine/locks.h"
#include "engine/maintenance_hooks.h"
#include "engine/record_io.h"
#include "engine/selection.h"
#include "engine/task_settings.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"
#include "index/build_index.h"
#include "index/descriptor.h"
#include "index/index_files.h"
#include "index/index_lock.h"
#include "index/open_index.h"
#include "index/page_cache.h"
#include "kordin_win.h"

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

// The index lock for a build: a file just created has no header to read yet.
int lock_for_build(int descriptor) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  const bool fresh = _llseek(entry.file, 0, kSeekFromEnd) < kHeaderCopySize;
  if (entry.lock_held || !fresh || descriptor_read_only(entry)) {
    return lock_index(descriptor, engine::engine().lock_retry_time);
  }
  const int locked = engine::try_lock(entry.file, engine::kIndexLockRange, engine::engine().lock_retry_time);
  if (locked == engine::kLockGranted) entry.lock_held = 1;
  return locked;
}

int rebuild_one(int descriptor) {
  const int locked = lock_for_build(descriptor);
  if (locked != 0) return locked;
  const int built = build_index(descriptor);
  if (built != 0) forget_tree(descriptor);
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
  return get16(bytes);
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

// A descriptor for the new file at the front of the work area's chain; the file takes the
// caller's spelling of `name` (an existing file of that name in another case is replaced).
int new_descriptor(const std::string& full_name, std::string_view name, int area_index,
                   std::string_view key, std::string_view condition) {
  const int descriptor = take_descriptor(-1);
  if (descriptor < 0) return -1;
  IndexDescriptor& entry = *descriptor_at(descriptor);
  std::memcpy(entry.file_name, full_name.data(), full_name.size());
  entry.owner_task = GetCurrentTask();
  entry.unique = 0;
  entry.known_version = previous_version(full_name);
  // The texts only: build_index sizes the header from the key's value.
  size_new_header(entry.header, 1, 0, entry.known_version, stored_text(key), condition, false);
  entry.file = engine::open_file(engine::spelled_name(name, ".NTX"), engine::kOpenReplace);
  if (entry.file == -1) {
    give_back_descriptor(descriptor);
    return -1;
  }
  attach_index(descriptor, area_index);
  return descriptor;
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
  const int descriptor = new_descriptor(full_name, name, area_index, key, condition);
  if (descriptor < 0) return -1;
  const int built = reindex(area_index, descriptor);
  if (built != 0) {
    close_index(descriptor);
    if (engine::WorkArea* again = engine::work_area_at(area_index)) {
      again->selected_index = static_cast<int16_t>(area_has_index(*again, previous) ? previous : -1);
    }
    return built;
  }
  select_index(descriptor);
  return descriptor;
}

void install_build_layer() { engine::set_reindex_hook(reindex_hook); }

namespace {
const bool g_registered = engine::register_layer(install_build_layer);
}  // namespace

}  // namespace kordin::index
