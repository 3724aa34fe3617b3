// KDCTLHWND and KDCTLBROWSE: turning a host's child window into a browse, the control table,
// releasing it again, and the memo companion window that shows the current record's memo.
#include "browse/control_browse.h"

#include <array>
#include <string>

#include "browse/browse_range.h"
#include "browse/browse_windows.h"
#include "browse/commands.h"
#include "browse/field_edit.h"
#include "browse/popup_window.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/library.h"
#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/record_io.h"
#include "engine/selection.h"
#include "kordin.h"
#include "index/open_index.h"
#include "memo/memo_text.h"
#include "memo/picture.h"
#include "platform/vbrun/host_services.h"

namespace kordin::browse {

namespace {

// The table is created on first use and shared by all control browses; an entry is free while its
// window is 0.
std::array<ControlEntry, kControlTableSize>& controls() {
  static std::array<ControlEntry, kControlTableSize> table;
  return table;
}

// One value serves all controls and each release overwrites it. It outlives the entry, which is
// cleared at the end of forget_control.
WNDPROC g_last_released = nullptr;

ControlEntry* free_control() {
  for (ControlEntry& entry : controls()) {
    if (entry.window == 0) return &entry;
  }
  return nullptr;
}

// A picture memo: the window takes the bitmap's size where it stands and shows it.
bool show_picture(HWND window, engine::FieldRef field) {
  memo::PackedPicture picture;
  if (!memo::read_picture(field, &picture)) return false;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(picture.header.data());
  const int width = info->bmiHeader.biWidth;
  // A bitmap stored top-down has a negative height: -200 means 200 rows.
  const int height = std::abs(static_cast<int>(info->bmiHeader.biHeight));
  RECT frame;
  GetWindowRect(window, &frame);
  POINT corner{frame.left, frame.top};
  // GetWindowRect gives screen coordinates, but MoveWindow places a child in its parent's client
  // coordinates. Without the conversion the picture would shift by the parent's position on the
  // screen.
  if (HWND parent = GetParent(window)) ScreenToClient(parent, &corner);
  MoveWindow(window, corner.x, corner.y, width, height, TRUE);
  HDC dc = GetDC(window);
  PatBlt(dc, 0, 0, width, height, WHITENESS);
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                    static_cast<UINT>(height), picture.bits.data(), info, DIB_RGB_COLORS);
  ReleaseDC(window, dc);
  return true;
}

}  // namespace

ControlEntry* find_control(HWND window) {
  // Free entries hold 0 as their window, so a lookup of 0 would otherwise return a free one.
  if (window == 0) return nullptr;
  for (ControlEntry& entry : controls()) {
    if (entry.window == window) return &entry;
  }
  return nullptr;
}

WNDPROC last_released_procedure() { return g_last_released; }

void forget_control(HWND window) {
  ControlEntry* entry = find_control(window);
  if (entry == nullptr) return;
  // The original procedure goes back before the record is freed, so that no message reaches the
  // browse procedure without a record. The entry is cleared last because its saved procedure is
  // needed until then. For a window not in the table nothing happens.
  SetWindowLong(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(entry->saved));
  g_last_released = entry->saved;
  forget_field_edit(window);
  free_record(window);
  *entry = ControlEntry{};
}

void release_control(HWND window) {
  if (find_control(window) == nullptr) return;
  forget_control(window);
  RECT client;
  GetClientRect(window, &client);
  // Moving the content by the full client height pushes all of it out of view. By now the host's
  // procedure is back in place, so the repaint that follows goes to the host.
  ScrollWindow(window, 0, client.bottom - client.top, nullptr, nullptr);
  InvalidateRect(window, nullptr, TRUE);
}

void update_memo_window(WindowRecord& record) {
  const ControlEntry* entry = find_control(record.window);
  if (entry == nullptr || entry->memo_window == 0 || !IsWindow(entry->memo_window)) return;
  engine::WorkArea& area = make_current(record);
  const int32_t n = record.rows[static_cast<size_t>(current_row(record))].record;
  // Record 0 marks a row without a record; the memo window then keeps what it shows.
  if (n == 0 || engine::go_to_record(area, n) != engine::kMoved) return;
  // The memo is tried as a picture first and read as text only when that fails.
  if (show_picture(entry->memo_window, entry->memo_field)) return;
  std::string text;
  const int32_t length = memo::read_memo_text(entry->memo_field.area, entry->memo_field.field, n, text);
  if (length > 0) {
    text.resize(static_cast<size_t>(length));
    SetWindowText(entry->memo_window, text.c_str());
  } else if (GetWindowTextLength(entry->memo_window) > 0) {
    // Text left from the previous record is removed, while a window that is already empty is not
    // disturbed.
    SetWindowText(entry->memo_window, "");
  }
  make_current(record);
}

void notify_host(const WindowRecord& record, LPARAM lparam) {
  const ControlEntry* entry = find_control(record.window);
  if (entry == nullptr || entry->saved == nullptr) return;
  // The saved procedure is called directly, because a message sent to the window would arrive at
  // the browse procedure that now stands in front of it.
  CallWindowProc(entry->saved, record.window, WM_KEYDOWN, kHostMoveKey, lparam);
}

}  // namespace kordin::browse

using namespace kordin;
using namespace kordin::browse;

KORDIN_API HWND KDCTLHWND(int32_t control) {
  engine::ExportCall call;
  return vbrun::control_window(control);
}

KORDIN_API int16_t KDCTLBROWSE(HWND window, int16_t work_area, int16_t index_number, int16_t edit_mode,
                               int32_t start_record, HWND memo_window, const char* memo_field) {
  engine::ExportCall call;
  if (engine::require_current_area(false) == nullptr) return 0;
  // The host counts work areas from 1, the engine from 0: area 3 is looked up as 2.
  if (work_area < 1 || engine::work_area_at(work_area - 1) == nullptr) {
    engine::report_error(engine::kErrInvalidDbfArea, std::to_string(work_area));
    return 0;
  }
  // The entry is only chosen here and filled after the remaining checks, so a refusal further down
  // leaves it free.
  ControlEntry* entry = free_control();
  if (entry == nullptr) {
    engine::report_error(engine::kErrNoBrowseHandles);
    return 0;
  }
  if (window == 0 || find_control(window) != nullptr) return 0;
  const int area_index = work_area - 1;
  engine::select_work_area(area_index);
  engine::WorkArea& area = *engine::current_work_area();
  if (engine::record_count(area) == 0) return 0;
  engine::FieldRef memo;
  if (memo_window != 0) {
    memo = engine::find_field_in(area_index, memo_field != nullptr ? memo_field : "", true);
    if (!memo.valid()) return 0;
    if (engine::field_descriptor(memo)->type != 'M') {
      engine::report_error(engine::kErrNotMemoField, memo_field);
      return 0;
    }
  }
  *entry = ControlEntry{window, reinterpret_cast<WNDPROC>(GetWindowLong(window, GWL_WNDPROC)),
                        static_cast<int16_t>(area_index), 0, start_record, edit_mode, memo_window, memo};
  // Index numbers also start at 1 for the host: 2 selects index 1, and 0 or less selects -1, for
  // no index.
  index::select_index(index_number > 0 ? index_number - 1 : -1);
  // Read back from the work area, so the entry holds the index that is really selected.
  entry->index = area.selected_index;
  bool positioned = false;
  // A start record below 1, or one that cannot be reached, falls back to the top of the view.
  if (start_record >= 1) positioned = engine::go_to_record(area, start_record) == engine::kMoved && !area.eof;
  if (!positioned) engine::top_of_view(area);
  engine::release_locks(area, engine::kReleaseEverything);
  prepare_pending(area, area_index, entry->index, edit_mode, "", nullptr, 0, -1);
  // The pending values and the opening record must be complete before make_window_record runs,
  // since that call is given nothing but the window.
  pending_window().values.control = true;
  open_record() = area.record_number;
  make_window_record(window);
  WindowRecord* record = find_record(window);
  // Without a record the entry is cleared again, or its place in the table would stay taken.
  if (record == nullptr) {
    *entry = ControlEntry{};
    return 0;
  }
  record->join_pending = false;
  record->top_record = 0;
  // The procedure is replaced only once the record exists, so the browse finds it from its first
  // message on.
  SetWindowLong(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(KDCBROWSEPROC));
  RECT client;
  GetClientRect(window, &client);
  // The window already has its size and Windows will not announce it again, so WM_SIZE is sent by
  // hand, ahead of the fill.
  SendMessage(window, WM_SIZE, 0, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  SendMessage(window, WM_COMMAND, kCommandFill, 0);
  SetFocus(window);
  return -1;
}
