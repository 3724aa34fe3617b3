// The memo editor window: its state block, its registry of open editors, and the commands the
// window procedure runs.
#pragma once

#include <cstdint>
#include <string>

#include "engine/work_area.h"
#include "kordin_win_kernel.h"
#include "kordin_win_menus.h"

namespace kordin::editors {

constexpr int kMemoEditors = 16;
constexpr int kMemoEditId = 100;
constexpr WPARAM kEndMemoLoop = 1913;
constexpr int kMaxImport = 65532;

enum MemoCommand : int {
  kExit = 2, kSaveMemo = 391, kImportAscii = 392, kExportAscii = 393, kPrintMemo = 394,
  kUndo = 401, kCut = 402, kCopy = 403, kPaste = 404, kDelete = 405, kSelectAll = 406, kInsertDate = 407
};

struct MemoEditorState {
  char table_name[9];
  int16_t area;
  int16_t index;
  int32_t record;
  int32_t memo_field;  // work area in the high word, field number in the low word
  int16_t changed;
  char text_file[96];
  HWND edit;
  HWND host;
};

// The state of an editor window, or null (a copy of the block's contents is written back by
// update_state).
bool find_state(HWND window, MemoEditorState& state);
bool update_state(HWND window, const MemoEditorState& state);
// Takes the first free registry entry for `window` with a zero-filled block; false when all
// 16 are taken or memory runs out.
bool add_state(HWND window, const MemoEditorState& state);
void remove_state(HWND window);

// Saves the edit control's text as the memo (command 391); clears the changed flag.
void save_memo(HWND window);
// Reads the text file the OFSTRUCT names into the edit control; false (after its message, the
// text unchanged) when it cannot. `name` is what the messages show and the editor remembers.
bool import_text_file(HWND window, const std::string& name, OFSTRUCT& file);
// Writes the edit control's text to the file the OFSTRUCT names, asking first when `exists`;
// false when it did not.
bool export_text_file(HWND window, const std::string& name, OFSTRUCT& file, bool exists);
// Import ASCII (392) and Export ASCII (393): the file dialogs, then the two above.
void import_ascii(HWND window);
void export_ascii(HWND window);
// Print (394): the EDIT control's text through the memo printing set by the installation list.
void print_memo(HWND window);
// The date and time as Insert Date puts them on the clipboard.
std::string date_and_time_text();
// Frees the work area's memo editor caption (when its table closes).
void free_memo_caption(engine::WorkArea& area);

}  // namespace kordin::editors
