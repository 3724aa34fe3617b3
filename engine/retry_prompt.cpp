#include "engine/retry_prompt.h"

#include <cstdio>
#include <string>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/messages.h"
#include "engine/task_settings.h"

namespace kordin::engine {

namespace {

RetryDialog g_dialog = nullptr;

}  // namespace

int retry_prompt(int message_number) {
  const TaskSettings& settings = current_task_settings();
  if (engine().retry_prompt == 0 && settings.error_method != 0) {
    report_error(kErrFileLock);
    return 0;
  }
  if (g_dialog) return g_dialog(message_number) == 1 ? 1 : 0;
  // Unattended: repeating would never end, so the question gives up.
  const std::string question = message_text(message_number, settings.language);
  std::fprintf(stderr, "%s\n", question.c_str());
  return 0;
}

void set_retry_dialog(RetryDialog dialog) { g_dialog = dialog; }

}  // namespace kordin::engine
