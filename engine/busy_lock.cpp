#include "engine/busy_lock.h"

#include <algorithm>
#include <filesystem>

#include "engine/engine_state.h"
#include "kordin_locks.h"
#include "platform/kernel/files.h"

namespace kordin::engine {

namespace {

// Noted cheaply (a busy lock is often asked for again at once); put into words when asked.
struct BusyLock {
  bool noted = false;
  HFILE handle = HFILE_ERROR;
  LockRange range{};
};

enum class Kind { table, memo, index };

BusyLock& last_busy() {
  static BusyLock busy;
  return busy;
}

// The name of the file behind a handle, without its folder.
std::string name_of(HFILE file) {
  const std::string path = kernel::file_path(file);
  return path.empty() ? std::string("a file closed since")
                      : std::filesystem::path(path).filename().string();
}

Kind kind_of(HFILE file) {
  const EngineState& state = engine();
  for (int i = 0; i < state.work_areas.count(); ++i) {
    const WorkArea* area = work_area_at(i);
    if (area == nullptr) continue;
    if (area->table_file == file) return Kind::table;
    if (area->memo_file == file) return Kind::memo;
  }
  return Kind::index;
}

std::string describe(const BusyLock& busy) {
  const std::string file = name_of(busy.handle);
  const LockRange range = busy.range;
  switch (kind_of(busy.handle)) {
    case Kind::index:
      return "the index " + file + " is locked by another program";
    case Kind::memo:
      return "the memo file " + file + " is locked by another program";
    case Kind::table:
      break;
  }
  if (range.offset == kWholeFileRange.offset && range.length == kWholeFileRange.length) {
    return file + " is locked by another program (a lock of the whole file was refused)";
  }
  if (range.offset == kAppendLockRange.offset && range.length == 1) {
    return "the append lock of " + file + " is held by another program";
  }
  if (range.length == 1 && range.offset > kLockBase) {
    return "record " + std::to_string(range.offset - kLockBase) + " of " + file +
           " is locked by another program";
  }
  return file + " is locked by another program";
}

}  // namespace

void note_busy_lock(HFILE file, LockRange range) {
  BusyLock& busy = last_busy();
  busy.noted = true;
  busy.handle = file;
  busy.range = range;
}

void forget_busy_lock(HFILE file, LockRange range) {
  BusyLock& busy = last_busy();
  if (busy.noted && busy.handle == file && busy.range.offset == range.offset &&
      busy.range.length == range.length) {
    busy.noted = false;
  }
}

std::string take_busy_lock_text() {
  BusyLock& busy = last_busy();
  if (!busy.noted) return {};
  busy.noted = false;
  return describe(busy);
}

}  // namespace kordin::engine

extern "C" int32_t kordin_busy_lock_text(char* text, int32_t size) {
  const std::string words = kordin::engine::take_busy_lock_text();
  if (text != nullptr && size > 0) {
    const size_t n = std::min(words.size(), static_cast<size_t>(size - 1));
    words.copy(text, n);
    text[n] = '\0';
  }
  return static_cast<int32_t>(words.size());
}
