// KDDATEFORMAT and KDDATESTRING: a date field of the current record laid out for display.
#include <cstring>
#include <string>

#include "engine/fields.h"
#include "engine/library.h"
#include "engine/string_result.h"
#include "base/dates.h"
#include "kordin.h"

namespace {

using kordin::engine::FieldArgument;

constexpr size_t kDateLength = 8;

// The 8 bytes of a date field, or null when the field is unknown or not a date.
const char* date_field(const FieldArgument& field) {
  if (!field.valid() || field.descriptor().type != 'D' ||
      field.descriptor().length < kDateLength) {
    return nullptr;
  }
  return kordin::engine::field_bytes(field.ref()).data();
}

}  // namespace

KORDIN_API KDSTR KDDATEFORMAT(const char* name) {
  kordin::engine::ExportCall call;
  FieldArgument field(name);
  return kordin::engine::return_string(kordin::base::date_format_text(date_field(field)));
}

KORDIN_API KDSTR KDDATESTRING(const char* name, int16_t style) {
  kordin::engine::ExportCall call;
  FieldArgument field(name);
  return kordin::engine::return_string(kordin::base::date_string_text(date_field(field), style));
}
