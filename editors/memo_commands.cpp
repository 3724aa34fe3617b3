// The memo editor's commands on its text: save, import and export of text files, the date.
#include <cstdio>
#include <string>

#include "base/dates.h"
#include "editors/memo_editor.h"
#include "editors/memo_texts.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/record_io.h"
#include "engine/task_settings.h"
#include "memo/memo_text.h"
#include "platform/kernel/dos_services.h"

namespace kordin::editors {
namespace {

std::string edit_text(HWND edit) {
  std::string text(static_cast<size_t>(GetWindowTextLength(edit)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(edit, text.data(), static_cast<int>(text.size()))));
  return text;
}

int language() { return engine::current_task_settings().language; }

void file_message(HWND window, TextFileMessage which, const std::string& file) {
  const std::string text = text_file_message(language(), which, file);
  MessageBox(window, text.c_str(), "Kordin", MB_OK | MB_ICONEXCLAMATION);
}

void remember_file(HWND window, MemoEditorState& s, const std::string& file) {
  std::snprintf(s.text_file, sizeof s.text_file, "%s", file.c_str());
  update_state(window, s);
}

// Text files hold OEM characters unless the task keeps its data in ANSI.
bool convert_oem() { return engine::current_task_settings().ansi == 0; }

}  // namespace

void save_memo(HWND window) {
  MemoEditorState s;
  if (!find_state(window, s)) return;
  engine::engine().current_area = s.area;
  if (engine::WorkArea* area = engine::current_work_area()) {
    if (area->record_number != s.record) engine::go_to_record(*area, s.record);
    const int field = s.memo_field & 0xFFFF;
    // The write converts a copy to OEM as the table needs it; the editor keeps its text.
    if (memo::write_memo_text(s.area, field, s.record, edit_text(s.edit)) < 0)
      engine::report_error(engine::kErrMemoWrite);
  }
  s.changed = 0;
  update_state(window, s);
}

bool import_text_file(HWND window, const std::string& file) {
  MemoEditorState s;
  if (!find_state(window, s)) return false;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) {
    file_message(window, TextFileMessage::kCannotOpen, file);
    return false;
  }
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  if (size < 0 || size > kMaxImport) {
    std::fclose(f);
    file_message(window, TextFileMessage::kTooLarge, file);
    return false;
  }
  std::string text(static_cast<size_t>(size), '\0');
  const size_t got = std::fread(text.data(), 1, text.size(), f);
  std::fclose(f);
  text.resize(got);
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);  // the text ends there
  if (convert_oem()) OemToAnsiBuff(text.data(), text.data(), static_cast<UINT>(text.size()));
  SetWindowText(s.edit, text.c_str());
  find_state(window, s);
  s.changed = 1;
  remember_file(window, s, file);
  return true;
}

bool export_text_file(HWND window, const std::string& file, bool exists) {
  MemoEditorState s;
  if (!find_state(window, s)) return false;
  if (exists) {
    const std::string question = text_file_message(language(), TextFileMessage::kReplace, file);
    if (MessageBox(window, question.c_str(), "Kordin", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  }
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    file_message(window, TextFileMessage::kCannotCreate, file);
    return false;
  }
  std::string text = edit_text(s.edit);
  if (convert_oem()) AnsiToOemBuff(text.data(), text.data(), static_cast<UINT>(text.size()));  // a copy
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    file_message(window, TextFileMessage::kShortWrite, file);
    return false;
  }
  remember_file(window, s, file);
  return true;
}

std::string date_and_time_text() {
  const kernel::LocalTime t = kernel::local_time();
  char stored[16], time[16];
  std::snprintf(stored, sizeof stored, "%04d%02d%02d", t.year % 10000, t.month % 100, t.day % 100);
  std::snprintf(time, sizeof time, " %02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return base::format_date(stored, engine::current_task_settings().date_format) + time;
}

}  // namespace kordin::editors
