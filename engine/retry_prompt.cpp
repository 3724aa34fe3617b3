#include "engine/retry_prompt.h"

#include "dialogs/retry_dialog.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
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
  // The dialog follows the unattended rule: where nobody can answer, it gives up.
  return dialogs::show_retry_dialog(settings.language, settings.error_caption, message_number);
}

void set_retry_dialog(RetryDialog dialog) { g_dialog = dialog; }

}  // namespace kordin::engine
