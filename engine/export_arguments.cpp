#include "engine/export_arguments.h"

#include "engine/error_numbers.h"
#include "engine/errors.h"

namespace kordin::engine {

bool argument_missing() { return report_error(kErrParameterCount) != 0; }

bool file_name_given(const char* name) {
  return name != nullptr || report_error(kErrFileNameInvalid) != 0;
}

}  // namespace kordin::engine
