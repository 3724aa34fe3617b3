// KDMEMOPROCEDURE: the window procedure of class "MemoEdit".
#include <cstring>
#include <string>

#include "dialogs/draw3d.h"
#include "editors/memo_editor.h"
#include "editors/memo_texts.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/record_io.h"
#include "engine/record_write.h"
#include "engine/task_settings.h"
#include "kordin.h"
#include "memo/memo_reference.h"
#include "memo/memo_text.h"
#include "memo/text_layout.h"
#include "platform/user/clipboard.h"

namespace kordin::editors {
namespace {

// Zero-based position of the popup in the menu bar, as WM_INITMENUPOPUP reports it.
constexpr int kEditPopup = 1;

// The save prompt: IDYES, IDNO or IDCANCEL.
int ask_to_save(HWND window) {
  const Prompt p = save_prompt(engine::current_task_settings().language);
  return MessageBox(window, p.text, p.caption, MB_YESNOCANCEL | MB_ICONQUESTION);
}

std::string base_name(const char* file_name) {
  std::string name = file_name;
  // The directory goes first, so a dot in a directory name is not taken for the extension.
  // "C:/DATA/CUSTOMERS.DBF" becomes "CUSTOMERS.DBF", then "CUSTOMERS", and is cut to "CUSTOMER".
  if (const size_t slash = name.find_last_of("/\\:"); slash != std::string::npos) name.erase(0, slash + 1);
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  if (name.size() > 8) name.resize(8);
  return name;
}

LRESULT create(HWND window, const CREATESTRUCT* cs) {
  const HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
  const auto* ref = static_cast<const engine::FieldRef*>(cs->lpCreateParams);
  // Created with no size; the WM_SIZE that follows creation fits it to the client area, once the
  // state holds its handle.
  HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
                           0, 0, 0, 0, window, static_cast<HMENU>(kMemoEditId), 0, nullptr);
  SendMessage(edit, EM_LIMITTEXT, 65534, 0);
  engine::WorkArea* area = engine::current_work_area();
  if (!area || !ref) return -1;
  MemoEditorState s{};
  std::snprintf(s.table_name, sizeof s.table_name, "%s", base_name(area->file_name).c_str());
  s.area = engine::engine().current_area;
  s.index = area->selected_index;
  s.record = area->record_number;
  // Packs the area into the high word and the field into the low word: area 2, field 5 gives
  // 0x00020005. The mask keeps the sign bits of a negative field out of the area half.
  s.memo_field = (static_cast<int32_t>(ref->area) << 16) | (ref->field & 0xFFFF);
  s.edit = edit;
  s.host = cs->hwndParent;
  // Registered before the text is set, so that notifications from the edit control find a state.
  // If no slot or memory is left, -1 cancels the creation and KDMEMOEDIT gives the focus back to
  // the host.
  if (!add_state(window, s)) {
    engine::report_error(engine::kErrOutOfMemory);
    return -1;
  }
  // A caption set through KDMEMOPOS is already on the window; only without one is it built from
  // the table name and the first 8 bytes of the record.
  if (!area->memo_window.data) {
    const std::string caption = "Memo Edit: " + std::string(s.table_name) + std::string(area->record, 8);
    SetWindowText(window, caption.c_str());
  }
  if (memo::memo_reference_present(*ref)) {
    std::string text;
    // A negative result leaves the editor empty but open.
    if (memo::read_memo_text(ref->area, ref->field, area->record_number, text) >= 0) {
      // With the ANSI flag off the read replaced them already.
      if (engine::current_task_settings().ansi != 0) memo::replace_soft_returns(text);
      SetWindowText(edit, text.c_str());
    }
  }
  // Read again because command() may have set the flag in the stored block while the text was
  // filled in; the local copy would not show it.
  find_state(window, s);
  s.changed = 0;  // setting the first text is no change
  update_state(window, s);
  SetCursor(old);
  return 0;
}

void store_placement(HWND window) {
  engine::WorkArea* area = engine::current_work_area();
  // A minimised window's rectangle is no use as a place to open the next editor, so the earlier
  // placement stays.
  if (!area || IsIconic(window)) return;
  RECT r;
  GetWindowRect(window, &r);
  area->memo_window.left = static_cast<int16_t>(r.left);
  area->memo_window.top = static_cast<int16_t>(r.top);
  area->memo_window.width = static_cast<int16_t>(r.right - r.left);
  area->memo_window.height = static_cast<int16_t>(r.bottom - r.top);
}

// Writes the record back, forgets the editor and ends the loop of KDMEMOEDIT.
void finish(HWND window) {
  MemoEditorState s;
  // Both WM_CLOSE and WM_DESTROY lead here. The state is removed below, so the prompt and the
  // record write happen once for each editor.
  if (!find_state(window, s)) return;
  // The window is closing at this point, so Cancel has the same effect as No. After exit_command
  // the flag is already clear and nothing is asked.
  if (s.changed && ask_to_save(window) == IDYES) save_memo(window);
  // Another table may have become current while the editor was open; the lookup below must give
  // the editor's own work area, and the right record must be in it before the write.
  engine::engine().current_area = s.area;
  if (engine::WorkArea* area = engine::current_work_area()) {
    if (area->record_number != s.record) engine::go_to_record(*area, s.record);
    engine::write_record(*area, s.record);
  }
  remove_state(window);
  // Posted, not destroyed here: run_editor must see the message to leave its loop, and it destroys
  // the window itself.
  PostMessage(window, WM_NULL, kEndMemoLoop, 0);
}

// Asks the save prompt when the text changed: Yes saves, No forgets the change; false on
// Cancel, which stops the command that asked.
bool settle_changes(HWND window) {
  MemoEditorState s;
  // A window without state counts as settled, so the command that asked goes on.
  if (!find_state(window, s) || !s.changed) return true;
  const int answer = ask_to_save(window);
  if (answer == IDCANCEL) return false;
  if (answer == IDYES) save_memo(window);
  // save_memo works on the stored state, so the copy is refreshed before it is written back with
  // the flag cleared.
  find_state(window, s);
  s.changed = 0;
  update_state(window, s);
  return true;
}

LRESULT exit_command(HWND window) {
  // WM_CLOSE goes to finish(), which finds the change flag cleared and does not ask a second time.
  if (settle_changes(window)) PostMessage(window, WM_CLOSE, 0, 0);
  return 1;
}

void insert_date(HWND window, HWND edit) {
  // The text travels through the clipboard and replaces what was there. WM_PASTE then puts it at
  // the caret, or over the selection.
  user::put_clipboard_text(window, date_and_time_text());
  EnableMenuItem(GetMenu(window), kPaste, MF_BYCOMMAND | MF_ENABLED);
  SendMessage(edit, WM_PASTE, 0, 0);
}

void enable(HMENU menu, int command, bool on) {
  EnableMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void init_edit_popup(HMENU popup, HWND edit) {
  enable(popup, kUndo, SendMessage(edit, EM_CANUNDO, 0, 0) != 0);
  enable(popup, kPaste, IsClipboardFormatAvailable(CF_TEXT));
  // The low word is the start of the selection and the high word its end: 0x00080003 means
  // characters 3 to 7. Equal words mean a bare caret, with nothing to cut, copy or delete.
  const auto sel = static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0));
  const bool selected = LOWORD(sel) != HIWORD(sel);
  for (int command : {kCut, kCopy, kDelete}) enable(popup, command, selected);
}

LRESULT command(HWND window, WPARAM wparam, LPARAM lparam) {
  MemoEditorState s;
  if (!find_state(window, s)) return 0;
  if (wparam == kMemoEditId) {
    // Only the first edit after a save or load writes the state; later ones find the flag set.
    if (HIWORD(lparam) == EN_UPDATE && !s.changed) {
      s.changed = 1;
      update_state(window, s);
    } else if (HIWORD(lparam) == EN_ERRSPACE) {
      engine::report_error(engine::kErrEditOutOfSpace);
    }
    return 0;
  }
  switch (static_cast<int>(wparam)) {
    case kSaveMemo: save_memo(window); return 0;
    case kUndo: SendMessage(s.edit, WM_UNDO, 0, 0); return 0;
    case kCut: SendMessage(s.edit, WM_CUT, 0, 0); return 0;
    case kCopy: SendMessage(s.edit, WM_COPY, 0, 0); return 0;
    case kPaste: SendMessage(s.edit, WM_PASTE, 0, 0); return 0;
    case kDelete: SendMessage(s.edit, WM_CLEAR, 0, 0); return 0;
    case kSelectAll: SendMessage(s.edit, EM_SETSEL, 0, MAKELPARAM(0, 65533)); return 0;
    case kInsertDate: insert_date(window, s.edit); return 0;
    case kImportAscii:
      // Cancel at the prompt skips the import and keeps the edited text.
      if (settle_changes(window)) import_ascii(window);
      return 0;
    case kExportAscii: export_ascii(window); return 0;
    case kPrintMemo: print_memo(window); return 0;
    case kExit: return exit_command(window);
    default: return 0;
  }
}

}  // namespace
}  // namespace kordin::editors

using namespace kordin::editors;

KORDIN_API LRESULT KDMEMOPROCEDURE(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: return create(window, reinterpret_cast<const CREATESTRUCT*>(lparam));
    case WM_SIZE: {
      MemoEditorState s;
      if (find_state(window, s)) MoveWindow(s.edit, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      store_placement(window);
      return 0;
    }
    case WM_SETFOCUS: {
      MemoEditorState s;
      if (find_state(window, s)) SetFocus(s.edit);
      return 0;
    }
    case WM_COMMAND: return command(window, wparam, lparam);
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == SC_CLOSE) return exit_command(window);
      break;
    case WM_CLOSE: finish(window); return 1;
    case WM_DESTROY: finish(window); return 0;
    case WM_INITMENUPOPUP:
      if (LOWORD(lparam) == kEditPopup) {
        MemoEditorState s;
        if (find_state(window, s)) init_edit_popup(static_cast<HMENU>(wparam), s.edit);
      }
      return 0;
    default: break;
  }
  return DefWindowProc(window, message, wparam, lparam);
}
