// The memo editor's commands on its text: save, import and export of text files through the
// file dialogs, printing, the date.
#include <cstdio>
#include <string>

#include "base/dates.h"
#include "dialogs/file_dialogs.h"
#include "editors/editors_layer.h"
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

// Writes back the whole state, so changes the caller made to `s` are stored along with the name. A
// name too long for the field is cut to fit.
void remember_file(HWND window, MemoEditorState& s, const std::string& file) {
  std::snprintf(s.text_file, sizeof s.text_file, "%s", file.c_str());
  update_state(window, s);
}

// Text files hold OEM characters unless the task keeps its data in ANSI.
bool convert_oem() { return engine::current_task_settings().ansi == 0; }

constexpr const char* kTextFiles = "*.TXT";
constexpr const char* kTextExtension = ".TXT";
constexpr size_t kFileNameBuffer = 80;  // what the file dialogs fill

MemoTextPrinter g_printer = nullptr;

}  // namespace

// Stores the text in the record the editor was opened for, not in whichever record is current. The
// editor's work area becomes the current one and stays so.
void save_memo(HWND window) {
  MemoEditorState s;
  if (!find_state(window, s)) return;
  engine::engine().current_area = s.area;
  if (engine::WorkArea* area = engine::current_work_area()) {
    // The table may have moved on since the editor opened; the move is skipped when it already
    // stands on the right record.
    if (area->record_number != s.record) engine::go_to_record(*area, s.record);
    // The low word is the field number: 0x00020005 gives field 5.
    const int field = s.memo_field & 0xFFFF;
    // The write converts a copy to OEM as the table needs it; the editor keeps its text.
    if (memo::write_memo_text(s.area, field, s.record, edit_text(s.edit)) < 0)
      engine::report_error(engine::kErrMemoWrite);
  }
  s.changed = 0;
  update_state(window, s);
}

bool import_text_file(HWND window, const std::string& name, OFSTRUCT& file) {
  MemoEditorState s;
  if (!find_state(window, s)) return false;
  // OF_REOPEN takes the path from the OFSTRUCT, so no name is passed; `name` serves only the
  // messages and the state.
  const HFILE f = OpenFile(nullptr, &file, OF_REOPEN | OF_READ);
  if (f == HFILE_ERROR) {
    file_message(window, TextFileMessage::kCannotOpen, name);
    return false;
  }
  const LONG size = _llseek(f, 0, 2);
  // The seek to the end yields the size, and the seek back is needed or the read would start at
  // the end. A size of exactly kMaxImport is accepted; a failed seek shares the message for files
  // that are too large.
  if (size < 0 || size > kMaxImport || _llseek(f, 0, 0) != 0) {
    _lclose(f);
    file_message(window, TextFileMessage::kTooLarge, name);
    return false;
  }
  std::string text(static_cast<size_t>(size), '\0');
  size_t got = 0;
  // A read may deliver less than asked, so it repeats until the buffer is full, the file ends or
  // an error occurs; what arrived by then is kept.
  while (got < text.size()) {
    const UINT n = _lread(f, text.data() + got, static_cast<UINT>(text.size() - got));
    if (n == 0 || n == static_cast<UINT>(HFILE_ERROR)) break;
    got += n;
  }
  _lclose(f);
  text.resize(got);
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);  // the text ends there
  if (convert_oem()) OemToAnsiBuff(text.data(), text.data(), static_cast<UINT>(text.size()));
  SetWindowText(s.edit, text.c_str());
  // Read again because SetWindowText runs message handling that could update the stored state;
  // writing back the earlier copy would undo that.
  find_state(window, s);
  // The imported text is not yet in the memo field, so it counts as unsaved; remember_file stores
  // this flag too.
  s.changed = 1;
  remember_file(window, s, name);
  return true;
}

bool export_text_file(HWND window, const std::string& name, OFSTRUCT& file, bool exists) {
  MemoEditorState s;
  if (!find_state(window, s)) return false;
  // Asked before the file is opened, since OF_CREATE empties an existing file at once.
  if (exists) {
    const std::string question = text_file_message(language(), TextFileMessage::kReplace, name);
    if (MessageBox(window, question.c_str(), "Kordin", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  }
  const HFILE f = OpenFile(nullptr, &file, OF_REOPEN | OF_CREATE | OF_WRITE);
  if (f == HFILE_ERROR) {
    file_message(window, TextFileMessage::kCannotCreate, name);
    return false;
  }
  std::string text = edit_text(s.edit);
  if (convert_oem()) AnsiToOemBuff(text.data(), text.data(), static_cast<UINT>(text.size()));  // a copy
  // An empty text needs no write: creating the file has already left it empty.
  const bool written =
      text.empty() || _lwrite(f, text.data(), static_cast<UINT>(text.size())) == static_cast<UINT>(text.size());
  // Closed before the result is judged, so a short write does not leak the handle; a failed close
  // counts as a failed export.
  const bool closed = _lclose(f) == 0;
  if (!written || !closed) {
    file_message(window, TextFileMessage::kShortWrite, name);
    return false;
  }
  // Reached only after a complete write, so a failed export does not change the name offered next
  // time.
  remember_file(window, s, name);
  return true;
}

void import_ascii(HWND window) {
  char name[kFileNameBuffer] = "";
  OFSTRUCT file{};
  if (DOFILEOPENDLG(0, window, kTextFiles, kTextExtension, DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY, name, &file))
    import_text_file(window, name, file);
}

void export_ascii(HWND window) {
  MemoEditorState s;
  if (!find_state(window, s)) return;
  // The last file imported or exported is offered again; the dialog goes to its folder.
  char offered[sizeof s.text_file];
  // Before any import or export there is no remembered name, and the pattern is offered instead.
  std::snprintf(offered, sizeof offered, "%s", s.text_file[0] ? s.text_file : kTextFiles);
  char name[kFileNameBuffer] = "";
  int16_t exists = 0;
  OFSTRUCT file{};
  if (DOFILESAVEDLG(0, window, offered, kTextExtension, &exists, name, &file))
    export_text_file(window, name, file, exists != 0);
}

void set_memo_text_printer(MemoTextPrinter printer) { g_printer = printer; }

void print_memo(HWND window) {
  MemoEditorState s;
  // With no printer installed the command ends before the state is looked up.
  if (g_printer && find_state(window, s)) g_printer(0, window, s.edit);
}

std::string date_and_time_text() {
  // One reading serves both parts, so date and time cannot fall on different sides of midnight.
  const kernel::LocalTime t = kernel::local_time();
  char stored[16], time[16];
  // The remainders cap the digits so each text fits its buffer, and zero padding keeps the places
  // fixed: five past nine gives " 09:05:00".
  std::snprintf(stored, sizeof stored, "%04d%02d%02d", t.year % 10000, t.month % 100, t.day % 100);
  std::snprintf(time, sizeof time, " %02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return base::format_date(stored, engine::current_task_settings().date_format) + time;
}

}  // namespace kordin::editors
