// Task settings: one record per task, in one movable global block of 16 records.
#pragma once

#include <cstdint>

#include "kordin_types.h"

namespace kordin::engine {

constexpr int kTaskCount = 16;
constexpr int kDateFormatSize = 9;      // 8 characters and NUL
constexpr int kErrorCaptionSize = 128;  // 127 characters and NUL
constexpr char kDefaultDateFormat[] = "MM/DD/YY";
constexpr char kDefaultErrorCaption[] = "Kordin Error";

// Language indexes; no other values are stored.
enum Language : int16_t {
  kEnglish = 0, kFrench = 3, kGerman = 4, kItalian = 5, kDutch = 6, kSpanish = 7
};

struct TaskSettings {
  HTASK task;                 // 0 = free record
  int16_t error_method;       // 0 message box; nonzero record silently
  int16_t string_mode;        // 0 host strings; nonzero C strings
  int16_t meters;             // show progress meters
  int16_t ansi;               // 1 table data is ANSI; 0 OEM, converted on every read and write
  uint16_t collation[256];    // weights by character
  int16_t collation_enabled;
  int16_t collation_loaded;
  char date_format[kDateFormatSize];
  int16_t language;
  int16_t control_pen_width;
  char error_caption[kErrorCaptionSize];
  HWND gauge_window;
};

// The calling task's settings record, made with the defaults on first use. When all 16 records
// are taken, 2002 is reported and the first record is shared. Never null once the engine is
// loaded.
TaskSettings& current_task_settings();

// As current_task_settings, but reports nothing: the error routine itself uses it.
TaskSettings& quiet_task_settings();

// Fills a record with the defaults for `task`.
void set_default_settings(TaskSettings& settings, HTASK task);

// Keeps a language index to the six stored values: 3 to 7 as given, anything else 0.
int16_t normalize_language(int value);

// The settings table (16 records); allocated by library load.
bool allocate_task_settings();
void free_task_settings();
TaskSettings* task_settings_table();

}  // namespace kordin::engine
