/*
 * Shows an error in a message box or records it for the program to fetch, as the calling task's
 * error method says. A recording builds the fixed-layout record and the short text together, and
 * in string mode 0 ends by raising an error in the host. Two exports hand these out, but they
 * share the pending flag: a successful fetch through one makes the other return 0 until the next
 * recording.
 */
#include "engine/error_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/error_record.h"
#include "engine/errors.h"
#include "engine/library.h"
#include "engine/messages.h"
#include "engine/seams.h"
#include "engine/task_settings.h"
#include "kordin.h"
#include "kordin_win_dialogs.h"
#include "platform/vbrun/host_services.h"

namespace kordin::engine {

namespace {

// One copy for all tasks: the last recorded error wins, the first fetch clears it.
uint8_t g_record[kErrorRecordSize];
char g_error_text[kErrorTextSize];
bool g_pending = false;
IndexDescriber g_index_describer = nullptr;

void put_word(size_t offset, int value) {
  const uint16_t word = static_cast<uint16_t>(value);
  std::memcpy(g_record + offset, &word, sizeof word);
}

// Copies at most `limit` characters of `text` into a record field, without a terminator.
void put_text(size_t offset, const char* text, size_t limit) {
  if (!text) return;
  std::memcpy(g_record + offset, text, strnlen(text, limit));
}

void record_current_area() {
  const EngineState& state = engine();
  const WorkArea* area = current_work_area();
  if (!area) return;
  put_word(kErrorAreaOffset, state.current_area + 1);
  put_text(kErrorTableNameOffset, area->file_name, kErrorFieldSize);
  int16_t index_number = 0;
  const char* index_name = nullptr;
  // Without a describer, or when it returns false, the index number stays 0 and the name keeps its
  // fill.
  if (area->selected_index >= 0 && g_index_describer &&
      g_index_describer(area->selected_index, &index_number, &index_name)) {
    put_word(kErrorIndexOffset, index_number);
    put_text(kErrorIndexNameOffset, index_name, kErrorFieldSize);
  }
}

void record_error(const TaskSettings& settings, int number, const char* text) {
  std::memset(g_record, settings.string_mode == 0 ? ' ' : 0, sizeof g_record);
  put_word(kErrorNumberOffset, number);
  // Set to 0 explicitly, since the blank fill would read as 0x2020, which is 8224.
  put_word(kErrorAreaOffset, 0);
  put_word(kErrorIndexOffset, 0);
  g_pending = true;
  const std::string message = message_text(number, settings.language);
  put_text(kErrorTextOffset, message.c_str(), kErrorFieldSize);
  // Cut to 95 characters and a terminator, which bounds what KDERRSTRING copies to 96 bytes.
  std::snprintf(g_error_text, sizeof g_error_text, "%d %s", number, message.c_str());
  // A null text leaves the fill in the argument field.
  put_text(kErrorArgumentOffset, text, kErrorArgumentMax);
  record_current_area();
  // Comes last, when the record, the text and the pending flag are all set.
  if (settings.string_mode == 0) vbrun::raise_host_error(settings.error_caption);
}

}  // namespace

int show_error_box(int number, const char* prefix) {
  const TaskSettings& settings = quiet_task_settings();
  // For number 0 no message is looked up; the box shows question marks instead.
  const std::string body =
      number != 0 ? message_text(number, settings.language) : std::string("?????");
  const std::string text = std::string(prefix) + " " + std::to_string(number) + "\n" + body;
  return MessageBox(0, text.c_str(), settings.error_caption, kErrorBoxStyle);
}

int report_error(int number, const char* text) {
  // Noted before the method is chosen, so the list covers shown and recorded errors alike.
  testing::note_reported_error(number);
  const TaskSettings& settings = quiet_task_settings();
  if (settings.error_method == 0) {
    show_error_box(number, error_prefix(settings.language));
  } else {
    record_error(settings, number, text);
  }
  return 0;
}

int report_error(int number, const std::string& text) { return report_error(number, text.c_str()); }

namespace testing {

namespace {
std::vector<int> g_reported;
}  // namespace

void note_reported_error(int number) {
  constexpr size_t kKept = 64;
  // At 64 entries the oldest makes room for the new one.
  if (g_reported.size() == kKept) g_reported.erase(g_reported.begin());
  g_reported.push_back(number);
}

std::vector<int> take_reported_errors() {
  std::vector<int> taken;
  taken.swap(g_reported);
  return taken;
}

}  // namespace testing

void set_index_describer(IndexDescriber describer) { g_index_describer = describer; }

void clear_recorded_error() { g_pending = false; }

}  // namespace kordin::engine

using namespace kordin::engine;

KORDIN_API int16_t KDERROR(int16_t number, const char* text) {
  ExportCall call;
  return static_cast<int16_t>(report_error(number, text));
}

KORDIN_API int16_t KDERRORMSG(int16_t number) {
  ExportCall call;
  return static_cast<int16_t>(
      show_error_box(number, error_message_prefix(quiet_task_settings().language)));
}

KORDIN_API int16_t KDERRORTEST(void* buffer) {
  ExportCall call;
  // A null buffer returns 0 and leaves the error pending.
  if (!g_pending || !buffer) return 0;
  // Copies all 326 bytes, so the caller's buffer must hold that many.
  std::memcpy(buffer, g_record, sizeof g_record);
  g_pending = false;
  return -1;
}

KORDIN_API int16_t KDERRSTRING(char* buffer) {
  ExportCall call;
  if (!g_pending || !buffer) return 0;
  std::memcpy(buffer, g_error_text, std::strlen(g_error_text) + 1);
  g_pending = false;
  return -1;
}
