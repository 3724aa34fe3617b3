// The seek exports and the traversal exports of the browse windows.
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/export_arguments.h"
#include "engine/library.h"
#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/record_io.h"
#include "engine/selection.h"
#include "engine/string_result.h"
#include "engine/task_settings.h"
#include "expr/filter_seek.h"
#include "kordin.h"
#include "index/index_keys.h"
#include "index/index_lock.h"
#include "index/index_seek.h"
#include "index/open_index.h"
#include "index/tree_walk.h"
#include "kordin_win_kernel.h"
#include "platform/kernel/files.h"

using namespace kordin;
using namespace kordin::index;

namespace {

enum class SeekKind { hard, soft };

// The end position after a seek found nothing: blank buffer, EOF (BOF too in an empty table).
void go_to_end(engine::WorkArea& area, int32_t record_number) {
  engine::blank_buffer(area);
  area.record_number = record_number;
  area.eof = 1;
}

void past_the_end(engine::WorkArea& area) {
  const int32_t count = engine::record_count(area);
  go_to_end(area, count + 1);
  if (count == 0) area.bof = 1;
}

int seek_text(int descriptor, const char* text) {
  std::string key;
  if (!search_key(descriptor, text, key)) return kSeekFailed;
  return index_seek(descriptor, reinterpret_cast<const uint8_t*>(key.data()), key.size());
}

// The key's record could not be read (its error reported): the work area stays where it was.
constexpr int kRecordUnread = -5;

// The seek and the work area on the record of the key it landed on (a greater key's record
// only when `read_greater`): the seek's result, kRecordUnread, or -1 after an error. A lock
// that stays busy for the whole retry time is reported (610): a seek has no retry question,
// and busy is never "not found".
int seek_and_read(engine::WorkArea& area, int descriptor, const char* text, bool read_greater) {
  for (int step = 0; step < engine::kStaleSteps; ++step) {
    const int found = seek_text(descriptor, text);
    if (found == kSeekBusy) return report_index_busy(descriptor);
    const bool on_key = found == kSeekExact || found == kSeekPartial ||
                        (read_greater && found == kSeekGreater);
    if (!on_key) return found;
    const int read = engine::read_found_record(area, descriptor,
                                               static_cast<int32_t>(current_record(descriptor)));
    if (read == engine::kMoved) return found;
    if (read == engine::kMoveBusy) engine::report_error(engine::kErrFileLock, area.file_name);
    if (read != engine::kMoveStale) return kRecordUnread;
  }
  report_index_busy(descriptor);
  return kRecordUnread;
}

// The filter layer's seek step: the seek, and the work area on the key's record.
int seek_for_filter(engine::WorkArea& area, const char* text) {
  const int found = seek_and_read(area, controlling_index(), text, true);
  return found == kRecordUnread ? kSeekFailed : found;
}

// Runs the seek on the controlling index and positions the work area; the export's result.
int16_t seek_and_position(engine::WorkArea& area, int descriptor, const char* text,
                          SeekKind kind) {
  // With a filter set the filter layer seeks, and leaves the work area on a passing record.
  const bool filtered = area.filter != nullptr;
  const int found = filtered ? expr::filtered_seek(area, text, seek_for_filter,
                                                   key_expression_text(descriptor))
                             : seek_and_read(area, descriptor, text, kind == SeekKind::soft);
  if (found == kRecordUnread) {
    area.found = 0;
    return 0;
  }
  const bool matched = found == kSeekExact || found == kSeekPartial;
  if (matched || (kind == SeekKind::soft && found == kSeekGreater)) {
    const bool counts = found == kSeekExact ||
                        (found == kSeekPartial && (kind == SeekKind::soft || !area.exact));
    area.found = counts ? -1 : 0;
    return kind == SeekKind::soft || counts ? -1 : 0;
  }
  area.found = 0;
  if (kind == SeekKind::hard && found == kSeekGreater) {
    go_to_end(area, 0);  // the blank record
  } else {
    past_the_end(area);
  }
  return 0;
}

int16_t seek_export(const char* text, SeekKind kind) {
  if (!engine::arguments_given(text) || !engine::automatic_selection(false)) return 0;
  engine::WorkArea* area = engine::current_work_area();
  if (area == nullptr) {
    engine::report_error(engine::kErrNoDatabase);
    return 0;
  }
  const int descriptor = controlling_index();
  if (descriptor < 0) {
    engine::report_error(engine::kErrNoIndex);
    area->found = 0;
    return 0;
  }
  if (engine::flush_changed_record(*area) != 0) return 0;
  area->bof = 0;
  area->eof = 0;
  const int16_t result = seek_and_position(*area, descriptor, text, kind);
  // The path stays; the index lock does not outlive the call.
  release_index(descriptor);
  if (engine::engine().lock_mode == 2) engine::release_locks(*area, engine::kReleaseEverything);
  return result;
}

// Reads record n straight from the table file, without locks.
bool read_record_directly(engine::WorkArea& area, int32_t n) {
  const int64_t offset = engine::record_offset(area, n);
  if (offset < 0) return false;
  const UINT length = static_cast<UINT>(area.record_length);
  if (kernel::read_at(area.table_file, offset, area.record, length) != length) {
    engine::report_error(engine::kErrFileRead, area.file_name);
    return false;
  }
  if (!engine::quiet_task_settings().ansi) OemToAnsiBuff(area.record, area.record, length);
  area.record_number = n;
  return true;
}

}  // namespace

KORDIN_API int16_t KDSEEK(const char* text) {
  engine::ExportCall call;
  return seek_export(text, SeekKind::hard);
}

KORDIN_API int16_t KDSEEKSOFT(const char* text) {
  engine::ExportCall call;
  return seek_export(text, SeekKind::soft);
}

KORDIN_API int16_t KDSEEKFAST(char* buffer) {
  engine::ExportCall call;
  if (!engine::arguments_given(buffer)) return 0;
  engine::WorkArea* area = engine::current_work_area();
  const int descriptor = controlling_index();
  if (area == nullptr || !area->read_only || descriptor < 0) return 0;
  if (!engine::quiet_task_settings().ansi) AnsiToOem(buffer, buffer);
  area->bof = 0;
  area->eof = 0;
  // The buffer is already in the file's character set: only a numeric key is transformed.
  std::string key = buffer;
  if (descriptor_at(descriptor)->key_type == 'N' && !search_key(descriptor, buffer, key)) return 0;
  const int found = index_seek(descriptor, reinterpret_cast<const uint8_t*>(key.data()), key.size());
  if (found == kSeekExact || found == kSeekPartial) {
    return read_record_directly(*area, static_cast<int32_t>(current_record(descriptor))) ? -1 : 0;
  }
  if (found == kSeekGreater) {
    go_to_end(*area, 0);
  } else {
    past_the_end(*area);
  }
  return 0;
}

KORDIN_API int16_t KDFOUND(void) {
  engine::ExportCall call;
  if (!engine::automatic_selection(false)) return 0;
  const engine::WorkArea* area = engine::current_work_area();
  return area ? area->found : 0;
}

KORDIN_API const void* VBNTXKEY(int16_t descriptor) {
  engine::ExportCall call;
  // A copy of the task's own: the page buffer may hold another page once another task calls.
  const uint8_t* item = current_item(descriptor);
  if (item == nullptr) return nullptr;
  const int key_length = descriptor_at(descriptor)->geometry.key_length;
  return engine::return_bytes(item, static_cast<size_t>(kItemHeaderSize + key_length));
}

KORDIN_API int16_t VBNTXTOP(int16_t descriptor) {
  engine::ExportCall call;
  const int top = index_top(descriptor);
  if (top == kWalkBusy) report_index_busy(descriptor);
  return static_cast<int16_t>(top);
}

KORDIN_API int32_t VBNTXSKIP(int16_t descriptor, int32_t count) {
  engine::ExportCall call;
  return index_skip(descriptor, count);
}
