// KDMEMOEDIT and KDMEMOPOS: the modal memo editor and where it opens.
#include <cstring>
#include <string>

#include "dialogs/draw3d.h"
#include "editors/memo_editor.h"
#include "editors/memo_texts.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/fields.h"
#include "engine/library.h"
#include "engine/selection.h"
#include "engine/task_settings.h"
#include "kordin.h"
#include "memo/blob.h"
#include "memo/export_support.h"

namespace kordin::editors {
namespace {

// Counts the terminator, so a caption keeps at most 255 characters.
constexpr int kCaptionSize = 256;

struct Placement {
  int left, top, width, height;
};

// Where a new editor opens: the work area's stored placement, else inside the host window.
Placement placement_for(const engine::WorkArea& area, HWND host) {
  const engine::MemoWindowPlacement& stored = area.memo_window;
  // One nonzero size is enough to use the stored placement. KDMEMOPOS writes it, and so does the
  // window procedure on WM_SIZE, so a later editor opens where the last one was sized.
  if (stored.width || stored.height) return {stored.left, stored.top, stored.width, stored.height};
  const int cw = dialogs::measure_system_font().char_width;
  RECT r{0, 0, 640, 480}, c{0, 0, 640, 480};
  if (host) {
    GetWindowRect(host, &r);
    GetClientRect(host, &c);
  }
  const int frame_x = GetSystemMetrics(SM_CXFRAME), frame_y = GetSystemMetrics(SM_CYFRAME);
  const int menu = GetSystemMetrics(SM_CYMENU);
  // Indents the editor 20 characters and drops it 4 menu heights, so part of the host stays
  // visible. With no host, characters 8 wide, frames of 4 and a caption and menu of 20 each, this
  // gives left 164, top 104, width 472 and height 400.
  return {r.left + frame_x + 20 * cw, r.top + GetSystemMetrics(SM_CYCAPTION) + frame_y + 4 * menu,
          r.right - r.left - 2 * frame_x - 20 * cw, c.bottom - c.top - 4 * menu};
}

HWND create_editor(engine::WorkArea& area, HWND host, engine::FieldRef& ref) {
  const Placement p = placement_for(area, host);
  const HMENU menu = LoadMenu(0, memo_menu_name(engine::current_task_settings().language));
  const char* caption = area.memo_window.data ? static_cast<const char*>(area.memo_window.data) : "Memo Edit";
  // The address of ref reaches create() as lpCreateParams during this call. A -1 from create()
  // makes the result null.
  return CreateWindow("MemoEdit", caption, WS_OVERLAPPEDWINDOW, p.left, p.top, p.width, p.height, host, menu, 0,
                      &ref);
}

void run_editor(HWND editor) {
  const HACCEL keys = LoadAccelerators(0, "MemoAcc");
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    // finish() posts this message once the editor's state is gone. DestroyWindow then sends
    // WM_DESTROY, which calls finish() again, and that second call finds no state and returns.
    if (msg.message == WM_NULL && msg.wParam == kEndMemoLoop) {
      DestroyWindow(msg.hwnd);
      return;
    }
    // Accelerators come first, so a menu shortcut becomes a WM_COMMAND for the editor instead of a
    // keystroke in the edit control.
    if (!TranslateAccelerator(editor, keys, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  PostQuitMessage(static_cast<int>(msg.wParam));  // the program's own loop should end too
  if (IsWindow(editor)) DestroyWindow(editor);
}

}  // namespace

void free_memo_caption(engine::WorkArea& area) {
  // Matches the new char[] in KDMEMOPOS; the cast is needed because a void pointer cannot be
  // deleted. Clearing the pointer allows a second call and brings the default caption back.
  delete[] static_cast<char*>(area.memo_window.data);
  area.memo_window.data = nullptr;
}

}  // namespace kordin::editors

using namespace kordin;

KORDIN_API void KDMEMOEDIT(HWND host, const char* field) {
  engine::ExportCall call;
  engine::FieldArgument argument(field);
  if (!argument.valid() || !memo::require_memo_field(argument)) {
    if (host) SetFocus(host);
    return;
  }
  if (memo::blob_present(argument.ref())) {
    memo::not_a_memo_field(argument);
    if (host) SetFocus(host);
    return;
  }
  engine::WorkArea& area = argument.area();
  engine::FieldRef ref = argument.ref();
  const HWND editor = editors::create_editor(area, host, ref);
  if (!editor) {
    if (host) SetFocus(host);
    return;
  }
  if (area.read_only) {
    EnableMenuItem(GetMenu(editor), editors::kSaveMemo, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(GetMenu(editor), editors::kImportAscii, MF_BYCOMMAND | MF_GRAYED);
  }
  ShowWindow(editor, SW_SHOW);
  UpdateWindow(editor);
  // Disabling the host is what makes the editor modal, since run_editor goes on dispatching
  // messages for the task's other windows.
  if (host) EnableWindow(host, FALSE);
  editors::run_editor(editor);
  if (host) {
    // Enable before focusing: a disabled window cannot take the focus.
    EnableWindow(host, TRUE);
    SetFocus(host);
  }
}

KORDIN_API int16_t KDMEMOPOS(int16_t left, int16_t top, int16_t width, int16_t height, const char* caption) {
  engine::ExportCall call;
  if (!engine::automatic_selection(false)) return 0;
  engine::WorkArea* area = engine::current_work_area();
  if (!area) return 0;
  // A zero width or height leaves the stored placement alone, so a call can set just the caption.
  if (width && height) {
    const dialogs::FontMetrics m = dialogs::measure_system_font();
    const int line = m.char_height + m.external_leading;
    area->memo_window.left = static_cast<int16_t>(left * m.char_width);
    area->memo_window.top = static_cast<int16_t>(top * line);
    area->memo_window.width = static_cast<int16_t>(width * m.char_width);
    area->memo_window.height = static_cast<int16_t>(height * line + 3 * GetSystemMetrics(SM_CYFRAME));
  }
  if (caption) {
    // The buffer is allocated once for the work area and reused by later calls, until
    // free_memo_caption releases it.
    if (!area->memo_window.data) area->memo_window.data = new (std::nothrow) char[editors::kCaptionSize]();
    if (!area->memo_window.data) return static_cast<int16_t>(engine::report_error(engine::kErrOutOfMemory));
    std::snprintf(static_cast<char*>(area->memo_window.data), editors::kCaptionSize, "%s", caption);
  }
  return -1;
}
