// Exports on text memos: read (with word wrap), replace, clear and test.
#include <cstring>
#include <string>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/export_arguments.h"
#include "engine/fields.h"
#include "engine/library.h"
#include "engine/string_result.h"
#include "engine/task_settings.h"
#include "kordin.h"
#include "memo/blob.h"
#include "memo/export_support.h"
#include "memo/memo_reference.h"
#include "memo/memo_text.h"
#include "memo/memo_write.h"
#include "memo/text_layout.h"

using namespace kordin::engine;
using namespace kordin::memo;

namespace {

// The longest text a memo replacement takes.
constexpr size_t kMaxReplacement = 32767;

}  // namespace

KORDIN_API KDSTR KDMEMOREAD(const char* field, int16_t width) {
  ExportCall call;
  const FieldArgument argument(field);
  if (!argument.valid() || !require_memo_field(argument)) return return_blank();
  if (blob_present(argument.ref())) {
    not_a_memo_field(argument);
    return return_blank();
  }
  if (!memo_reference_present(argument.ref()) || memo_file_unavailable(argument)) {
    return return_blank();
  }
  std::string text;
  const FieldRef ref = argument.ref();
  if (read_memo_text(ref.area, ref.field, argument.area().record_number, text) < 0) {
    return return_blank();
  }
  // With the ANSI flag off the read replaced them already.
  if (current_task_settings().ansi != 0) replace_soft_returns(text);
  return return_long_string(word_wrap(text, width));
}

KORDIN_API int16_t KDREPLMEMO(const char* field, const char* text) {
  ExportCall call;
  if (!arguments_given(text)) return 0;
  const FieldArgument argument(field);
  if (!argument.valid() || argument.area().read_only) return 0;
  if (!require_memo_field(argument)) return 0;
  if (blob_present(argument.ref())) {
    not_a_memo_field(argument);
    return 0;
  }
  if (memo_file_unavailable(argument)) {
    report_error(kErrMemoWrite, std::string(argument.name()));
    return 0;
  }
  const size_t length = strnlen(text, kMaxReplacement + 1);
  if (length > kMaxReplacement) {
    report_error(kErrMemoTooLong, std::string(argument.name()));
    return 0;
  }
  const int32_t record = argument.area().record_number;
  if (record <= 0) {
    report_error(kErrInvalidRecordNumber, std::to_string(record));
    return 0;
  }
  const FieldRef ref = argument.ref();
  if (write_memo_text(ref.area, ref.field, record, std::string_view(text, length)) < 0) {
    report_error(kErrMemoWrite, std::string(argument.name()));
    return 0;
  }
  return -1;
}

// There is no BLOB test here, so a picture's reference is cleared just like a text's.
KORDIN_API int16_t KDMEMOCLEAR(const char* field) {
  ExportCall call;
  const FieldArgument argument(field);
  if (!argument.valid() || !require_memo_field(argument)) return 0;
  if (argument.area().read_only) {
    report_error(kErrFileWrite, std::string(argument.name()));
    return 0;
  }
  const FieldRef ref = argument.ref();
  return clear_memo_reference(ref.area, ref.field, argument.area().record_number) == 0 ? -1 : 0;
}

// A reference counts as a text memo whenever no BLOB header is found. In a FoxPro-layout table
// blob_present is false for every field, so any reference gives -1 there, and the answer does not
// prove that the text can be read.
KORDIN_API int16_t KDISMEMO(const char* field) {
  ExportCall call;
  const FieldArgument argument(field);
  if (!argument.valid() || !require_memo_field(argument)) return 0;
  return memo_reference_present(argument.ref()) && !blob_present(argument.ref()) ? -1 : 0;
}
