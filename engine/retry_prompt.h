// The retry prompt: asked when a file or record is busy; the caller repeats the operation
// while the answer is 1.
#pragma once

namespace kordin::engine {

// The questions, by message number.
enum RetryMessage : int {
  kRetryAppend = 2900,         // "File in use. Retry Append?"
  kRetryAppendFromTarget = 2901,
  kRetryAppendFromSource = 2902,
  kRetryCopy = 2903,
  kRetryCreateIndex = 2904,
  kRetryDelete = 2905,
  kRetryRead = 2906,           // "Record in use. Retry read?"
  kRetryLockFile = 2907,       // "File locked by another user. Retry lock?"
  kRetryLockRecord = 2908,     // "Record locked by another user. Retry lock?"
  kRetryPack = 2909,
  kRetryReindex = 2910,
  kRetrySkip = 2911,           // "File in use. Retry skip?"
  kRetryOpenTable = 2912,
  kRetryOpenIndex = 2913,
  kRetryWrite = 2914,          // "Record locked. Retry write?"
  kRetryZap = 2915,
  kRetryGo = 2916,
  kRetryAddRecords = 2917,     // "File empty. Add records?"
};

// 1 retry, 0 give up. With the retry prompt switched off and errors recorded, 610 is reported
// and the answer is 0 without asking; otherwise the retry dialog asks (where nobody can ever
// answer, it gives up and writes the question to stderr).
int retry_prompt(int message_number);

// Puts another dialog in the retry dialog's place (scripted answers in tests); null restores
// the retry dialog.
using RetryDialog = int (*)(int message_number);
void set_retry_dialog(RetryDialog dialog);

}  // namespace kordin::engine
