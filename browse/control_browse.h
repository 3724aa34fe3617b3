// The control browse: a child window of the host (a control on its form) subclassed into a
// browse. It shares the window record, rows, painting, scrolling and searches of the popup
// browse; the host steers it with KDCTLBROWSEMSG and hears of bar moves as WM_KEYDOWN 4.
#pragma once

#include <cstdint>

#include "browse/window_record.h"
#include "engine/fields.h"
#include "kordin_win_common.h"

namespace kordin::browse {

constexpr int kControlTableSize = 16;
constexpr WPARAM kHostMoveKey = 4;  // the key code the host sees when the bar moved

struct ControlEntry {
  HWND window = 0;  // 0 free
  WNDPROC saved = nullptr;
  int16_t work_area = 0;
  int16_t index = -1;
  int32_t start_record = 0;
  int16_t edit_mode = 0;
  HWND memo_window = 0;
  engine::FieldRef memo_field;
};

// The entry of a subclassed window, null when it is none.
ControlEntry* find_control(HWND window);
// The procedure a released window's messages go to (the last control released).
WNDPROC last_released_procedure();
// Code 11: the window gets its own procedure back; record and entry are freed, and the
// client area is scrolled clear for the host to paint.
void release_control(HWND window);
// The same without the scrolling, for a window being destroyed: a later window that happens
// to get the same handle must not find this one's record.
void forget_control(HWND window);

// Shows the memo of the current row's record in the memo window, if the control has one.
void update_memo_window(WindowRecord& record);
// The host hears of a bar move: its procedure gets WM_KEYDOWN 4.
void notify_host(const WindowRecord& record, LPARAM lparam);

}  // namespace kordin::browse
