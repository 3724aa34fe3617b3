// Exports that open, select, name, count and close indexes.
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/export_arguments.h"
#include "engine/file_names.h"
#include "engine/library.h"
#include "engine/locks.h"
#include "engine/record_io.h"
#include "engine/seams.h"
#include "engine/selection.h"
#include "engine/string_result.h"
#include "kordin.h"
#include "index/descriptor.h"
#include "index/index_files.h"
#include "index/index_keys.h"
#include "index/index_layer.h"
#include "index/index_lock.h"
#include "index/index_seek.h"
#include "index/open_index.h"
#include "index/tree_walk.h"

using namespace kordin;
using namespace kordin::index;

namespace {

// Longer names are cut at these limits without an error; strnlen also stops reading there when the
// caller's text has no NUL within them.
constexpr size_t kOpenNameLimit = 63;
constexpr size_t kAreaNameLimit = 77;

// The descriptor of an index number given to a naming export; -1 after 946.
int named_descriptor(int16_t number) {
  // Export numbers start at 1 and descriptor positions at 0, so number 1 is descriptor 0. Zero and
  // negative numbers are refused before the lookup.
  if (number <= 0 || descriptor_at(number - 1) == nullptr) {
    engine::report_error(engine::kErrInvalidIndexArea, std::to_string(number));
    return -1;
  }
  return number - 1;
}

// Automatic selection, then the current work area; null after 1409.
engine::WorkArea* area_for_call() {
  if (!engine::automatic_selection(false)) return nullptr;
  engine::WorkArea* area = engine::current_work_area();
  if (area == nullptr) engine::report_error(engine::kErrNoDatabase);
  return area;
}

// The controlling index of the work area; -1 after 1415.
int require_controlling_index() {
  const int descriptor = controlling_index();
  if (descriptor < 0) engine::report_error(engine::kErrNoIndex);
  return descriptor;
}

// Puts the work area back on record r after a count through the index.
void restore_record(engine::WorkArea& area, int32_t record, int32_t count) {
  // A record number outside 1 to count, such as that of an empty position or one past the last
  // record, is not restored, since there is no such record to read.
  if (record >= 1 && record <= count) engine::go_to_record(area, record);
}

// Keys from the current one (or the first) up to the end or back to the first, plus one.
int32_t count_keys(bool from_top) {
  engine::WorkArea* area = area_for_call();
  if (area == nullptr) return 0;
  const int descriptor = require_controlling_index();
  if (descriptor < 0) {
    // Without an index the count fails like a search would, so the work area's found flag is
    // cleared too.
    area->found = 0;
    return 0;
  }
  const int32_t count = engine::record_count(*area);
  if (count <= 0) return 0;
  const int32_t record = area->record_number;
  int32_t keys = 0;
  if (from_top) {
    const int top = index_top(descriptor);
    // The record count serves as a skip distance that reaches past the last key, and the distance
    // really covered gives the keys after the first. If 10 records have 4 keys, the skip covers 3
    // and the result is 1 + 3 = 4.
    if (top == kOnKey) keys = 1 + index_skip(descriptor, count);
    if (top == kWalkBusy) report_index_busy(descriptor);
  } else if (current_record(descriptor) == static_cast<uint32_t>(record) ||
             find_record_entry(descriptor, record) == 0) {
    // The backward skip yields a negative distance: from the fourth key it is -3, so 1 - (-3) = 4.
    // When the index is not on the record and the record has no entry in it, keys stays 0.
    keys = 1 - index_skip(descriptor, -count);
  }
  // The counting moved through the index, so the record number saved before it is used to go back.
  restore_record(*area, record, count);
  return keys;
}

}  // namespace

KORDIN_API int16_t KDUSENTX(const char* name) {
  engine::ExportCall call;
  engine::automatic_selection(false);
  if (!engine::file_name_given(name)) return 0;
  const int descriptor = open_index(std::string_view(name, strnlen(name, kOpenNameLimit)));
  if (descriptor < 0) return 0;
  engine::WorkArea* area = engine::current_work_area();
  if (area != nullptr && !area->read_only) engine::release_locks(*area, engine::kReleaseEverything);
  return static_cast<int16_t>(descriptor + 1);
}

KORDIN_API int16_t KDSELECTNTX(int16_t number) {
  engine::ExportCall call;
  if (area_for_call() == nullptr) return 0;
  // Adding 1 turns select_index's -1 into the 0 that means no index.
  return static_cast<int16_t>(select_index(number - 1) + 1);
}

KORDIN_API int16_t KDAREANTX(const char* name) {
  engine::ExportCall call;
  if (!engine::file_name_given(name)) return 0;
  std::string text(name, strnlen(name, kAreaNameLimit));
  text = text.substr(0, text.find(' '));
  return static_cast<int16_t>(find_area_index(index_file_name(text)) + 1);
}

KORDIN_API int16_t KDCLOSENTX(int16_t number) {
  engine::ExportCall call;
  engine::automatic_selection(false);
  // An index that a browse still uses stays open, and the caller gets 0 as for a failed close.
  // Success is reported as -1, the exports' value for true.
  if (engine::browse_uses_index(number - 1)) return 0;
  return close_index(number - 1) == 0 ? -1 : 0;
}

KORDIN_API int16_t KDNTXCURRENT(void) {
  engine::ExportCall call;
  const engine::WorkArea* area = area_for_call();
  // A selected_index of -1 becomes 0, so "no index selected" and "no work area" look the same to
  // the caller, except that the latter reports an error.
  return area ? static_cast<int16_t>(area->selected_index + 1) : 0;
}

KORDIN_API int16_t KDNTXDESELECT(void) {
  engine::ExportCall call;
  engine::WorkArea* area = area_for_call();
  if (area == nullptr) return 0;
  // Refused while a browse shows the current work area.
  if (browse_shows_area(engine::engine().current_area)) return 0;
  deselect_index(*area);
  return -1;
}

KORDIN_API KDSTR KDNTXNAME(int16_t number) {
  engine::ExportCall call;
  const int descriptor = named_descriptor(number);
  if (descriptor < 0) return engine::return_blank();
  return engine::return_string(descriptor_at(descriptor)->file_name);
}

KORDIN_API KDSTR KDNTXEXPR(int16_t number) {
  engine::ExportCall call;
  engine::automatic_selection(false);
  const int descriptor = named_descriptor(number);
  if (descriptor < 0) return engine::return_blank();
  return engine::return_string(key_expression_text(descriptor));
}

KORDIN_API KDSTR KDNTXSUBEXPR(int16_t number) {
  engine::ExportCall call;
  engine::automatic_selection(false);
  const int descriptor = named_descriptor(number);
  // Blank has two causes: a bad number, which named_descriptor has already reported, and an index
  // without a condition, which is no error.
  if (descriptor < 0 || !header_has_condition(descriptor_at(descriptor)->header)) {
    return engine::return_blank();
  }
  return engine::return_string(condition_text(descriptor));
}

KORDIN_API int16_t KDISSUBNTX(int16_t number) {
  engine::ExportCall call;
  engine::automatic_selection(false);
  const int descriptor = named_descriptor(number);
  if (descriptor < 0) return 0;
  return header_has_condition(descriptor_at(descriptor)->header) ? -1 : 0;
}

KORDIN_API int32_t KDNTXRECNO(void) {
  engine::ExportCall call;
  return count_keys(false);
}

KORDIN_API int32_t KDNUMRECSSUB(void) {
  engine::ExportCall call;
  return count_keys(true);
}

KORDIN_API KDSTR KDDESCEND(const char* text) {
  engine::ExportCall call;
  if (!engine::arguments_given(text)) return engine::return_blank();
  std::string result(text);
  for (char& c : result) c = static_cast<char>((256 - static_cast<unsigned char>(c)) % 256);
  return engine::return_string(result);
}
