// Exports that create, copy, append, delete and sum, and the relations between tables.
#include <cstring>
#include <vector>

#include "engine/append_from.h"
#include "engine/dbf_header.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/export_arguments.h"
#include "engine/fields.h"
#include "engine/library.h"
#include "engine/locks.h"
#include "engine/record_delete.h"
#include "engine/relations.h"
#include "engine/retry_prompt.h"
#include "engine/selection.h"
#include "engine/table_copy.h"
#include "engine/table_create.h"
#include "engine/table_sum.h"
#include "kordin.h"

using namespace kordin::engine;

namespace {

// The current work area's 0-based index after automatic selection, -1 after 1409.
int selected_area() { return require_current_area(false) ? engine().current_area : -1; }

// Null for a read-only table too, with no error reported here; the exports that use it then return
// 0.
WorkArea* writable_area() {
  WorkArea* area = require_current_area(false);
  return area && !area->read_only ? area : nullptr;
}

}  // namespace

KORDIN_API int16_t VBCREATE(const char* name, int16_t count, const void* descriptors) {
  ExportCall call;
  if (!file_name_given(name) || count < 0 || (count > 0 && !arguments_given(descriptors))) return -1;
  const auto* first = static_cast<const FieldDescriptor*>(descriptors);
  const std::vector<FieldDescriptor> fields(first, first + count);
  return static_cast<int16_t>(create_table(name, fields));
}

KORDIN_API int16_t KDCREATEDBF(const char* name, int16_t count, const char* texts) {
  ExportCall call;
  if (!file_name_given(name) || count < 0 || (count > 0 && !arguments_given(texts))) return 0;
  const int previous = engine().current_area;
  const int index = create_table(name, fields_from_texts(texts, count));
  if (index < 0) {
    report_error(kErrCreateDatabase, name);
    if (is_open_area(previous)) engine().current_area = static_cast<int16_t>(previous);
    return 0;
  }
  close_created_table(index, previous);
  return -1;
}

KORDIN_API int16_t KDCOPYSTRUC(const char* name) {
  ExportCall call;
  if (!file_name_given(name)) return 0;
  const int source = selected_area();
  return source < 0 ? 0 : copy_structure(source, name);
}

KORDIN_API int16_t KDCOPY(const char* name) {
  ExportCall call;
  if (!file_name_given(name)) return 0;
  const int source = selected_area();
  return source < 0 ? 0 : copy_table(source, name);
}

KORDIN_API int16_t KDAPPENDFROM(const char* name) {
  ExportCall call;
  if (!file_name_given(name)) return 0;
  const int target = selected_area();
  return target < 0 ? 0 : append_from(target, name);
}

KORDIN_API int16_t KDDELETEREC(void) {
  ExportCall call;
  WorkArea* area = writable_area();
  return area && mark_current_record(*area, true) ? -1 : 0;
}

KORDIN_API int16_t KDRECALL(void) {
  ExportCall call;
  WorkArea* area = writable_area();
  if (!area) return 0;
  if (area->record_number <= 0) {
    report_error(kErrInvalidRecordNumber);
    return 0;
  }
  return mark_current_record(*area, false) ? -1 : 0;
}

// Success, 0 inside the engine, becomes -1 for the caller. Each yes to the prompt runs
// delete_range again with the same bounds; any result other than busy ends the loop with 0.
KORDIN_API int16_t KDDELETERANGE(int32_t first, int32_t last) {
  ExportCall call;
  WorkArea* area = writable_area();
  if (!area) return 0;
  for (;;) {
    const int result = delete_range(engine().current_area, first, last);
    if (result == 0) return -1;
    if (result != kLockBusy || !retry_prompt(kRetryDelete)) return 0;
  }
}

KORDIN_API int16_t KDZAP(void) {
  ExportCall call;
  WorkArea* area = writable_area();
  return area ? zap_table(engine().current_area) : 0;
}

KORDIN_API int16_t KDWRITEHDR(void) {
  ExportCall call;
  WorkArea* area = current_work_area();
  // This export looks at the current work area directly, without automatic selection, so it
  // reports the missing table itself.
  if (!area) {
    report_error(kErrNoDatabase);
    return 0;
  }
  if (area->read_only) return 0;
  // A failed lock stops the write; a busy one does not.
  if (lock_target(*area, kAppendRecord, engine().lock_retry_time) == kLockFailed) return 0;
  return write_header_date_and_count(*area) == 0 ? -1 : 0;
}

KORDIN_API void KDSUM(const char* field, double* result) {
  ExportCall call;
  if (!arguments_given(result)) return;
  FieldArgument argument(field);
  if (!argument.valid()) return;
  if (argument.descriptor().type != 'N') {
    report_error(kErrTypeMismatch, std::string(argument.name()));
    return;
  }
  *result = sum_field(argument.ref());
}

KORDIN_API int16_t KDSETRELATION(int16_t child, const char* text) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  if (!area) return 0;
  if (child == engine().current_area + 1) return 0;
  if (child == 0) {
    free_relations(*area);
    return -1;
  }
  if (!arguments_given(text)) return 0;
  return set_relation(child - 1, text) == 0 ? -1 : 0;
}
