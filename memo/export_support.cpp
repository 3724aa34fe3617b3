/*
 * Gives the memo exports their shared field checks and their way of returning text. The checks
 * read the resolved field directly, so callers test argument.valid() first. Returned text goes
 * either to a host string or to a buffer kept for the calling task.
 */
#include "memo/export_support.h"

#include <map>
#include <string>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/task_settings.h"
#include "memo/memo_reference.h"
#include "platform/kernel/tasks.h"
#include "platform/vbrun/host_services.h"

namespace kordin::memo {

namespace {

constexpr char kMemoType = 'M';

// One memo result per task: a pointer handed to one task stays valid while other tasks read
// their own memos.
std::map<HTASK, std::string>& memo_results() {
  static std::map<HTASK, std::string> results;
  return results;
}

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

KDSTR return_memo(std::string text) {
  if (engine::current_task_settings().string_mode == 0 && vbrun::host_registered()) {
    return static_cast<KDSTR>(vbrun::make_host_string(text.data(), text.size()));
  }
  // Map nodes stay put when other tasks add entries, which keeps their pointers valid even for
  // short texts stored inside the string object itself. The assignment below ends the life of this
  // task's previous result.
  std::string& result = memo_results()[GetCurrentTask()];
  result = std::move(text);
  return reinterpret_cast<KDSTR>(result.c_str());
}

}  // namespace kordin::memo
