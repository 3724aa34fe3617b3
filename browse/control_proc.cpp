// KDCBROWSEPROC: the window procedure put on a host window by KDCTLBROWSE. It handles what a
// browse handles, tells the host of every bar move with WM_KEYDOWN 4 and passes the rest on
// to the window's own procedure.
#include <string>

#include "browse/browse_range.h"
#include "browse/browse_windows.h"
#include "browse/commands.h"
#include "browse/control_browse.h"
#include "browse/field_edit.h"
#include "browse/painting.h"
#include "browse/scrolling.h"
#include "browse/search.h"
#include "kordin.h"

using namespace kordin;
using namespace kordin::browse;

namespace {

// The window's own procedure is taken from its control entry. Once the entry is gone, the last
// released procedure stands in, and DefWindowProc when that is null too, so a message is answered
// in either case.
LRESULT pass_on(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const ControlEntry* entry = find_control(window);
  WNDPROC saved = entry != nullptr ? entry->saved : last_released_procedure();
  return CallWindowProc(saved != nullptr ? saved : DefWindowProc, window, message, wparam, lparam);
}

// The record under the bar, to see whether a message moved it.
int32_t bar_record(const WindowRecord& record) {
  return record.rows[static_cast<size_t>(current_row(record))].record;
}

void moved(WindowRecord& record, LPARAM lparam) {
  update_memo_window(record);
  notify_host(record, lparam);
}

// The focus mark: the heading band shown inverted while the control has the focus.
void invert_band(WindowRecord& record) {
  RECT band;
  GetClientRect(record.window, &band);
  band.bottom = heading_band_height(record);
  HDC dc = GetDC(record.window);
  // InvertRect undoes itself when run twice, so the callers keep the mark's state in `closing`; a
  // second call without a repaint between would wipe the mark out.
  InvertRect(dc, &band);
  ReleaseDC(record.window, dc);
}

// In a control browse `closing` records that the band is inverted. Testing it keeps a repeated
// WM_SETFOCUS from turning the band back.
void focus_gained(WindowRecord& record) {
  HideCaret(record.window);
  clear_painted(record);
  if (!record.closing) {
    invert_band(record);
    record.closing = 1;
  }
}

void focus_lost(WindowRecord& record) {
  HideCaret(record.window);
  if (record.closing) invert_band(record);
  record.closing = 0;
  record.click_armed = 0;
}

// The commands a control browse answers; KDCBROWSEPROC drops the others. kCommandFill must stay
// among them, since a finished field edit can send it to refill the window.
bool control_command(int command) {
  switch (command) {
    case kCommandFindNext:
    case kCommandSearch:
    case kCommandSearchText:
    case kCommandLowercase:
    case kCommandFileStats:
    case kCommandFilter:
    case kCommandFilterText:
    case kCommandFill: return true;
    default: return false;
  }
}

bool navigation_key(WPARAM key) {
  return key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_LEFT ||
         key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

LRESULT character(WindowRecord& record, WPARAM c, LPARAM lparam) {
  if (c == 9 || c == 27 || c == 45) return pass_on(record.window, WM_CHAR, c, lparam);
  if (c == 13 || c == 46) {
    // Before the host hears of the key, so that its handler can work on the record under the bar.
    go_to_current_row(record);
    return pass_on(record.window, WM_CHAR, c, lparam);
  }
  quick_search(record, static_cast<int>(c));
  // The search has used the character, so the host's procedure gets code 0 in its place.
  return pass_on(record.window, WM_CHAR, 0, lparam);
}

void double_click(WindowRecord& record, int x, int y) {
  // With the first row at 20, 10 rows and a pitch of 16, rows_bottom is 180: y from 20 to 179
  // counts, the heading above and the space below do not.
  const int rows_bottom = first_row_top(record) + record.rows_per_page * row_pitch(record);
  if (y < first_row_top(record) || y >= rows_bottom) return;
  record.quick_search[0] = '\0';
  if (record.edit_mode != 2) {
    // Comes back through KDCBROWSEPROC to character(), so a double click acts as Enter.
    SendMessage(record.window, WM_CHAR, 13, 0);
  } else {
    double_click_edit(record, x);
  }
}

}  // namespace

KORDIN_API LRESULT KDCBROWSEPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowRecord* record = find_record(window);
  if (record == nullptr || !record->control) return pass_on(window, message, wparam, lparam);
  make_current(*record);
  // Taken before the message is handled. Record numbers are compared, not rows: a scroll can leave
  // the bar on row 3 while its record goes from 40 to 41.
  const int32_t before = bar_record(*record);
  switch (message) {
    case WM_DESTROY: {
      // Destroyed without a release (code 11): the host still hears of it, then the control
      // browse is forgotten.
      const LRESULT answer = pass_on(window, message, wparam, lparam);
      // After pass_on, which still needs the entry to find the saved procedure.
      forget_control(window);
      return answer;
    }
    case WM_SIZE:
      resize(*record, LOWORD(lparam), HIWORD(lparam));
      return pass_on(window, message, wparam, lparam);
    case WM_SETFOCUS:
      focus_gained(*record);
      return pass_on(window, message, wparam, lparam);
    case WM_KILLFOCUS: focus_lost(*record); return 0;
    case WM_PAINT:
      paint_window(*record);
      // Painting draws the heading afresh, so the focus mark is laid over it again.
      if (GetFocus() == window && record->closing) invert_band(*record);
      update_memo_window(*record);
      return 0;
    case WM_CHAR: return character(*record, wparam, lparam);
    case WM_KEYDOWN:
      if (!navigation_key(wparam)) return pass_on(window, message, wparam, lparam);
      key_down(*record, static_cast<int>(wparam));
      if (bar_record(*record) != before) moved(*record, lparam);
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      if (message == WM_VSCROLL) {
        vertical_scroll(*record, static_cast<int>(LOWORD(wparam)), static_cast<int16_t>(LOWORD(lparam)));
      } else {
        horizontal_scroll(*record, static_cast<int>(LOWORD(wparam)), static_cast<int16_t>(LOWORD(lparam)));
      }
      if (bar_record(*record) != before) moved(*record, 0);
      return 0;
    case WM_LBUTTONDOWN:
      // The first press after a focus loss takes the focus; SetFocus delivers WM_SETFOCUS before
      // it returns, so focus_gained has run when the click is handled.
      if (!record->click_armed) {
        record->click_armed = 1;
        SetFocus(window);
      }
      click(*record, static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam)));
      moved(*record, lparam);
      return 0;
    case WM_MOUSEMOVE:
      SetCursor(LoadCursor(0, IDC_ARROW));
      return pass_on(window, message, wparam, lparam);
    case WM_LBUTTONDBLCLK:
      double_click(*record, static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam)));
      return 0;
    case WM_COMMAND: {
      const int command = static_cast<int>(LOWORD(wparam));
      if (!control_command(command)) return 0;
      browse_command(*record, command);
      // The command may have closed the browse, so the record is looked up anew and not used when
      // gone.
      if ((record = find_record(window)) != nullptr) {
        if (command == kCommandLowercase) SetFocus(window);
        const bool searched = command == kCommandFindNext || command == kCommandSearch ||
                              command == kCommandSearchText;
        if (searched && bar_record(*record) != before) moved(*record, 0);
      }
      return 0;
    }
    default: return pass_on(window, message, wparam, lparam);
  }
}
