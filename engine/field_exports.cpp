// Exports that read and replace fields of the current record, write it and append records.
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/export_arguments.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/fields.h"
#include "engine/library.h"
#include "engine/record_io.h"
#include "engine/record_write.h"
#include "engine/retry_prompt.h"
#include "engine/selection.h"
#include "engine/string_result.h"
#include "engine/task_settings.h"
#include "engine/text.h"
#include "base/dates.h"
#include "kordin.h"

using namespace kordin::engine;

namespace {

// KDREPLSTRING's work buffer holds 1023 characters and the terminator.
constexpr size_t kMaxReplaceText = 1023;
// Date texts are read no further than this.
constexpr size_t kMaxDateText = 64;
// The layout KDREPLDATE passes to the date parser, whatever date format the task has set;
// KDREPLDATESTRING uses the task's own.
constexpr char kDateLayout[] = "DD-MMM-CCYY";

// strnlen stops at the limit, so a caller's text without a terminator is read no further than
// that. A null pointer becomes an empty view, which a replacement stores as a blank field.
std::string_view bounded(const char* text, size_t limit) {
  return text ? std::string_view(text, strnlen(text, limit)) : std::string_view();
}

// The field a replacement may change: found, in a writable table, of an accepted type
// (`types` lists the letters; empty accepts all). Reports 944 or 690; a read-only table is
// skipped without a message.
bool replaceable(const FieldArgument& field, const char* types) {
  // valid() must come first: area() dereferences the work area of the reference, and a failed
  // lookup has none.
  if (!field.valid() || field.area().read_only) return false;
  if (*types && !std::strchr(types, field.descriptor().type)) {
    report_error(kErrReplaceTypeMismatch, std::string(field.name()));
    return false;
  }
  return true;
}

// Character fields take numbers too, as right-aligned text; date fields are refused here, so
// put_number's date branch is not reached this way. put_number returns nothing, so -1 tells that
// the field was accepted, not that the value fitted.
int16_t replace_number(const char* name, double value) {
  FieldArgument field(name);
  if (!replaceable(field, "CN")) return 0;
  put_number(field.ref(), value);
  return -1;
}

// Shared by both date exports, which differ only in the format they pass. A null text is parsed as
// an empty one.
int16_t replace_date(const char* name, const char* text, std::string_view format) {
  FieldArgument field(name);
  if (!replaceable(field, "D")) return 0;
  put_text(field.ref(), kordin::base::parse_date(bounded(text, kMaxDateText), format));
  return -1;
}

// Text after the first zero byte is not part of a field's text for C strings.
std::string_view up_to_zero(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

// ---- reading ----

KORDIN_API KDSTR KDFIELD(const char* name) {
  // Comes first in every export here: its constructor loads the library when that has not happened
  // yet, and resolving a name needs the engine's tables.
  ExportCall call;
  FieldArgument field(name);
  // Trailing blanks are returned as well, and a field longer than kMaxFieldText is cut to 255
  // bytes.
  return field.valid() ? return_string(field_text(field.ref())) : return_blank();
}

KORDIN_API KDSTR KDFIELDTRIM(const char* name) {
  ExportCall call;
  FieldArgument field(name);
  if (!field.valid()) return return_string("");
  // The cut at the zero byte comes before the trim. In the other order the blanks in front of a
  // zero byte would stay: "AB", two blanks, a zero and "X" must give "AB".
  return return_string(trim_right(up_to_zero(field_text(field.ref()))));
}

KORDIN_API KDSTR KDCHAR(const char* name) {
  ExportCall call;
  FieldArgument field(name);
  return field.valid() ? return_string(field_text(field.ref(), 1)) : return_blank();
}

KORDIN_API KDSTR KDFIELDTYPE(const char* name) {
  ExportCall call;
  FieldArgument field(name);
  if (!field.valid()) return return_blank();
  return return_string(std::string(1, field.descriptor().type));
}

KORDIN_API int16_t KDFIELDSIZE(const char* name) {
  ExportCall call;
  FieldArgument field(name);
  return field.valid() ? static_cast<int16_t>(field.descriptor().length) : 0;
}

KORDIN_API int16_t KDDECIMALS(const char* name) {
  ExportCall call;
  FieldArgument field(name);
  return field.valid() ? static_cast<int16_t>(field.descriptor().decimals) : 0;
}

KORDIN_API int16_t KDINTEGER(const char* name) {
  ExportCall call;
  FieldArgument field(name);
  // A 16-bit reading keeps the low 16 bits of the value, as a 16-bit conversion does.
  if (!field.valid()) return 0;
  // A field holding 70000 gives 70000 - 65536 = 4464. A value saturated at 2147483647 has its low
  // 16 bits all set and gives -1.
  return static_cast<int16_t>(read_integer(field_text(field.ref(), kMaxIntegerText)));
}

KORDIN_API int32_t KDLONG(const char* name) {
  ExportCall call;
  FieldArgument field(name);
  return field.valid() ? read_integer(field_text(field.ref(), kMaxIntegerText)) : 0;
}

KORDIN_API void KDDOUBLE(const char* name, double* value) {
  ExportCall call;
  if (!arguments_given(value)) return;
  *value = 0.0;
  FieldArgument field(name);
  if (field.valid()) *value = field_number(field.ref());
}

KORDIN_API int16_t KDTRUE(const char* name) {
  ExportCall call;
  FieldArgument field(name);
  if (!field.valid()) return 0;
  if (field.descriptor().type != 'L') {
    report_error(kErrTypeMismatch, std::string(field.name()));
    return 0;
  }
  // True is -1, as in Visual Basic, and not the 1 that logical_value returns.
  return logical_value(field.ref()) ? -1 : 0;
}

KORDIN_API int16_t KDEMPTY(const char* name) {
  ExportCall call;
  FieldArgument field(name);
  // The condition groups as (not valid or empty), so a name that cannot be resolved counts as
  // empty.
  return !field.valid() || field_is_empty(field.ref()) ? -1 : 0;
}

KORDIN_API KDSTR KDFIELDNAME(int16_t number) {
  ExportCall call;
  const WorkArea* area = require_current_area(false);
  if (!area) return return_blank();
  // Callers count fields from 1 and the array from 0: with 5 fields, 1 to 5 are accepted and 5
  // reads fields[4].
  if (number < 1 || number > area->field_count) {
    report_error(kErrInvalidFieldNumber, std::to_string(number));
    return return_blank();
  }
  return return_string(area->fields[number - 1].name);
}

// ---- replacing ----

KORDIN_API int16_t KDREPLSTRING(const char* name, const char* value) {
  ExportCall call;
  if (!arguments_given(value)) return 0;
  FieldArgument field(name);
  if (!replaceable(field, "")) return 0;
  put_text(field.ref(), bounded(value, kMaxReplaceText));
  return -1;
}

KORDIN_API int16_t KDREPLDOUBLE(const char* name, const double* value) {
  ExportCall call;
  return arguments_given(value) ? replace_number(name, *value) : 0;
}

KORDIN_API int16_t KDREPLINTEGER(const char* name, const int16_t* value) {
  ExportCall call;
  return arguments_given(value) ? replace_number(name, *value) : 0;
}

KORDIN_API int16_t KDREPLLONG(const char* name, const int32_t* value) {
  ExportCall call;
  return arguments_given(value) ? replace_number(name, *value) : 0;
}

KORDIN_API int16_t KDREPLLOGICAL(const char* name, int16_t flag) {
  ExportCall call;
  FieldArgument field(name);
  if (!replaceable(field, "L")) return 0;
  put_text(field.ref(), flag ? "T" : "F");
  return -1;
}

KORDIN_API int16_t KDREPLDATE(const char* name, const char* date) {
  ExportCall call;
  if (!arguments_given(date)) return 0;
  return replace_date(name, date, kDateLayout);
}

KORDIN_API int16_t KDREPLDATESTRING(const char* name, const char* date) {
  ExportCall call;
  if (!arguments_given(date)) return 0;
  const std::string format = quiet_task_settings().date_format;
  return replace_date(name, date, format);
}

KORDIN_API int16_t KDREPLRECORD(const void* bytes) {
  ExportCall call;
  if (!arguments_given(bytes)) return 0;
  WorkArea* area = require_current_area(false);
  if (!area || area->read_only || area->record_number <= 0) return 0;
  std::memcpy(area->record, bytes, static_cast<size_t>(area->record_length));
  mark_record_changed(*area);
  return -1;
}

// ---- writing ----

KORDIN_API int16_t KDWRITE(void) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  if (!area || area->read_only) return 0;
  if (area->record_number > 0) {
    // Leaves in one of three ways: success returns -1, a busy record is tried again for as long as
    // the prompt agrees, and kMoveFailed breaks out to the report below. Other codes return 0
    // without a report from here.
    for (;;) {
      const int written = write_record(*area, area->record_number);
      if (written == 0) return -1;
      if (written == kMoveBusy) {
        if (retry_prompt(kRetryWrite)) continue;
        return 0;
      }
      if (written != kMoveFailed) return 0;
      break;
    }
  }
  // Reached after a failed write and also when there was no record to write, in which case the
  // text is the number 0 or below.
  report_error(kErrRecordNotWritten, std::to_string(area->record_number));
  return 0;
}

KORDIN_API int16_t KDAPPENDBLANK(void) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  if (!area || area->read_only) return 0;
  for (;;) {
    // Pending changes are written before blank_buffer overwrites them. If that fails, the append
    // stops with the changed record still in the buffer.
    if (flush_changed_record(*area) != 0) return 0;
    blank_buffer(*area);
    const int appended = append_blank_record(*area);
    if (appended == 0) return -1;
    // Only a busy append that the user wants to retry goes round again; any other failure ends
    // with 0.
    if (appended != kMoveBusy || !retry_prompt(kRetryAppend)) return 0;
  }
}
