#include "memo/export_support.h"

#include <string>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "memo/memo_reference.h"

namespace kordin::memo {

namespace {

constexpr char kMemoType = 'M';

}  // namespace

bool not_a_memo_field(const engine::FieldArgument& argument) {
  engine::report_error(engine::kErrNotMemoField, std::string(argument.name()));
  return false;
}

bool require_memo_field(const engine::FieldArgument& argument) {
  if (argument.descriptor().type == kMemoType) return true;
  return not_a_memo_field(argument);
}

bool memo_file_unavailable(const engine::FieldArgument& argument) {
  return argument.area().memo_file == -1 && memo_reference_present(argument.ref());
}

}  // namespace kordin::memo
