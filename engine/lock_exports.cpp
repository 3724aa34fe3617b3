// Exports that lock and unlock the current table and set the locking rules.
#include <string>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/library.h"
#include "engine/locks.h"
#include "engine/retry_prompt.h"
#include "engine/selection.h"
#include "kordin.h"

using namespace kordin::engine;

// Only a busy result leads to the prompt; a failed lock ends the loop at once. If an index was
// busy, the whole-file lock is already held, so the next pass goes straight on to the indexes.
KORDIN_API int16_t KDLOCKDBF(void) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  if (!area) return 0;
  for (;;) {
    const int locked = lock_table_for_maintenance(*area, engine().lock_retry_time, false);
    if (locked == kLockGranted) return -1;
    if (locked != kLockBusy || !retry_prompt(kRetryLockFile)) return 0;
  }
}

KORDIN_API int16_t KDLOCKRECORD(void) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  if (!area) return 0;
  const int32_t record = area->record_number;
  // Must be stopped here, since lock_target reads 0 as the append lock and -1 as the whole file.
  if (record <= 0) {
    report_error(kErrInvalidRecordNumber, std::to_string(record));
    return 0;
  }
  for (;;) {
    const int locked = lock_target(*area, record, engine().lock_retry_time);
    if (locked == kLockGranted) return -1;
    if (locked != kLockBusy || !retry_prompt(kRetryLockRecord)) return 0;
  }
}

KORDIN_API int16_t KDUNLOCK(void) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  if (!area) return 0;
  return release_locks(*area, kReleaseEverything) == 0 ? -1 : 0;
}

// Also true for another program's lock, and for a part lock of our own: holding just record 5
// gives -1 here.
KORDIN_API int16_t KDLOCKED(void) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  return area && lock_test(*area, kWholeFile) ? -1 : 0;
}

KORDIN_API int16_t KDISRECLOCKED(void) {
  ExportCall call;
  WorkArea* area = require_current_area(false);
  // Record number 0 would test the append lock instead of a record.
  if (!area || area->record_number <= 0) return 0;
  return lock_test(*area, area->record_number) ? -1 : 0;
}

// Returns the mode just set, not the earlier one.
KORDIN_API int16_t KDSETLOCKS(int16_t flag) {
  ExportCall call;
  engine().lock_mode = flag ? 1 : 2;
  return engine().lock_mode;
}

// Returns the earlier retry time. Negative seconds leave the time alone, so (1, -1) turns the
// prompt on and reads the time; 0 seconds means a single try.
KORDIN_API int16_t KDLOCKRETRY(int16_t prompt, int16_t seconds) {
  ExportCall call;
  EngineState& state = engine();
  const int16_t previous = state.lock_retry_time;
  state.retry_prompt = prompt ? 1 : 0;
  if (seconds >= 0) state.lock_retry_time = seconds;
  return previous;
}
