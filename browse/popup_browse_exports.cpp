// KDBROWSE: a modal popup browse of a table, run in its own message loop until it closes.
#include <algorithm>
#include <cstring>
#include <string>

#include "browse/browse_menus.h"
#include "browse/browse_range.h"
#include "browse/browse_state.h"
#include "browse/browse_windows.h"
#include "browse/column_layout.h"
#include "browse/commands.h"
#include "browse/popup_window.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/file_names.h"
#include "engine/library.h"
#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/record_io.h"
#include "engine/retry_prompt.h"
#include "engine/seams.h"
#include "engine/selection.h"
#include "engine/task_settings.h"
#include "engine/window_classes.h"
#include "kordin.h"
#include "index/descriptor.h"
#include "index/open_index.h"

using namespace kordin;
using namespace kordin::browse;

namespace {

// Goes into *result when no browse window could be brought up. The checks in KDBROWSE also return
// it, whereas a failed CreateWindow leaves it in *result only.
constexpr int32_t kNotOpened = -5;

// strncpy writes no terminator when the name fills the space, so the last byte is set by hand and
// longer names are cut.
void copy_name(char* target, std::string_view full_name) {
  const std::string name = engine::base_name(full_name, false, false);
  std::strncpy(target, name.c_str(), kTableNameSize - 1);
  target[kTableNameSize - 1] = '\0';
}

}  // namespace

// Fills the one shared pending record. make_record copies it while CreateWindow is still running,
// so this must be called before the window is made, and no other window may be prepared in
// between.
void kordin::browse::prepare_pending(engine::WorkArea& area, int area_index, int descriptor, int16_t edit_mode,
                                     const char* title, int32_t* result, HWND owner, int slot_number) {
  WindowRecord& values = pending_window().values;
  values = WindowRecord{};
  values.work_area = static_cast<int16_t>(area_index);
  values.index = static_cast<int16_t>(descriptor);
  values.follows_area_filter = area.compiled_filter != nullptr;
  if (area.filter != nullptr) values.filter_text = static_cast<const char*>(area.filter);
  values.background = area.browse.three_d ? 0xC0C0C0 : 0xFFFFFF;
  values.text_colour = 0;
  values.heading_colour = 0xC0C0C0;
  values.heading_text_colour = 0;
  values.quick_search_mode = 1;
  // Any nonzero argument becomes 2, the value KDPOPUPPROC compares with to edit a field on a
  // double click instead of picking the row.
  values.edit_mode = edit_mode ? 2 : 0;
  values.owner = owner;
  values.result = result;
  values.slot = static_cast<int16_t>(slot_number);
  copy_name(values.table_name, area.file_name);
  if (const index::IndexDescriptor* entry = index::descriptor_at(descriptor)) {
    copy_name(values.index_name, entry->file_name);
  }
  // At most kTitleSize - 1 characters are copied, so the terminator of a long title is the last
  // byte left by the fresh WindowRecord above.
  std::strncpy(values.title, title ? title : "", kTitleSize - 1);
  pending_window().ready = true;
}

namespace {

// Over the owner's client area, or where the work area says the window was left.
RECT window_rect(const engine::WorkArea& area, HWND owner, bool* top_level) {
  // One nonzero size is enough for the stored placement to win over the owner. A placement of left
  // 10, top 20, width 300 and height 200 gives the rectangle 10, 20, 310, 220.
  const engine::WindowPlacement& placement = area.browse_placement;
  RECT r{};
  *top_level = placement.width != 0 || placement.height != 0 || owner == 0;
  if (placement.width != 0 || placement.height != 0) {
    r = RECT{placement.left, placement.top, placement.left + placement.width,
             placement.top + placement.height};
    return r;
  }
  // Without an owner the desktop serves as parent, and the caption and menu heights count as zero.
  HWND parent = owner != 0 ? owner : GetDesktopWindow();
  RECT frame, client;
  GetWindowRect(parent, &frame);
  GetClientRect(parent, &client);
  const int fx = GetSystemMetrics(SM_CXFRAME);
  const int fy = GetSystemMetrics(SM_CYFRAME);
  const int cy = owner != 0 ? GetSystemMetrics(SM_CYCAPTION) : 0;
  const int my = owner != 0 && GetMenu(parent) ? GetSystemMetrics(SM_CYMENU) : 0;
  r.left = frame.left + fx;
  r.top = frame.top + cy + fy + my;
  // The width is the owner's outer width less both borders: a frame from 100 to 740 with a border
  // of 4 gives left 104 and right 736. The height comes from the client area, which already leaves
  // out caption and menu.
  r.right = r.left + (frame.right - frame.left) - 2 * fx;
  r.bottom = r.top + (client.bottom - client.top);
  return r;
}

// Runs the loop until the window closes or is destroyed; the wParam that ended it. F3 is
// Find Next (the FindAgain accelerators).
WPARAM run_loop(HWND window) {
  ++loop_count();
  const HACCEL find_again = LoadAccelerators(engine::engine().instance, "FindAgain");
  MSG message;
  WPARAM ended = 0;
  while (GetMessage(&message, 0, 0, 0)) {
    // The end is signalled through wParam: destroyed() posts WM_NULL carrying kLoopDestroyed. The
    // signal itself is not dispatched.
    if (message.wParam == kLoopClosed || message.wParam == kLoopDestroyed) {
      ended = message.wParam;
      break;
    }
    // An accelerator key has already been sent on as a command, so it must not be dispatched a
    // second time as a key press.
    if (find_again != 0 && IsWindow(window) && TranslateAccelerator(window, find_again, &message)) {
      continue;
    }
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  // This loop has taken WM_QUIT off the queue, so it is posted again with the same exit code for
  // the loop outside to end too. The result is then 0, and create_and_run takes the window down.
  if (message.message == WM_QUIT) PostQuitMessage(static_cast<int>(message.wParam));
  loop_count() = std::max(0, loop_count() - 1);
  return ended;
}

// Compares handle values only, so it still works after the window has been destroyed. Gives -1
// when no slot holds the handle.
int find_slot_of(HWND window) {
  for (int i = 0; i < kBrowseSlots; ++i) {
    if (slot(i).window == window) return i;
  }
  return -1;
}

// What the menu bar keeps of its items: KDBROWSE's arguments.
struct MenuChoices {
  bool filter_command = true;
  bool edit_menu = true;
};

// Blocks until the browse has ended. The pending values must be ready on entry, because WM_CREATE
// uses them before CreateWindow returns.
void create_and_run(engine::WorkArea& area, HWND owner, const char* title, int32_t* result,
                    MenuChoices choices) {
  // Set before the window exists, since creating it already fills the rows. thumb_to reads this
  // number when a search has moved the window.
  open_record() = area.record_number;
  bool top_level = false;
  const RECT r = window_rect(area, owner, &top_level);
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL;
  if (area.browse.caption_boxes) style |= WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  register_browse_class();
  const int number = pending_window().values.slot;
  const int language = engine::current_task_settings().language;
  const HMENU menu = load_browse_menu(area.browse, language, false);
  const HWND window = CreateWindow("BrowseWindow", title, style, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, top_level ? 0 : owner, menu,
                                   engine::engine().instance, nullptr);
  pending_window().ready = false;
  if (window == 0) {
    // A window that was never made does not own the menu, so it is freed here. Once creation
    // succeeds, the menu is destroyed along with the window.
    if (menu != 0) DestroyMenu(menu);
    *result = kNotOpened;
    return;
  }
  const engine::WorkArea& shown = *engine::work_area_at(pending_window().values.work_area);
  adjust_browse_menu(window, choices.filter_command, choices.edit_menu, shown.join.key != nullptr,
                     lowercase_default() != 0);
  slot(number).window = window;
  build_user_menu(window, shown.browse);
  DrawMenuBar(window);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetFocus(window);
  const WPARAM ended = run_loop(window);
  // After kLoopDestroyed both window and record are already gone. Otherwise the record is freed
  // first: with none to be found, KDPOPUPPROC hands WM_DESTROY to DefWindowProc, and destroyed()
  // does not replace *result with -1.
  if (ended != kLoopDestroyed && IsWindow(window)) {
    free_record(window);
    DestroyWindow(window);
    if (owner != 0 && IsWindow(owner)) SetFocus(owner);
  }
  close_slot_gap(find_slot_of(window));
}

}  // namespace

namespace kordin::browse {

void register_browse_class() {
  engine::register_window_classes(engine::current_task_settings().language);
}

}  // namespace kordin::browse

// Work area and index number count from 1. The return value is 0 once the window has been
// attempted, and how the browse ended is then read from *result.
KORDIN_API int32_t KDBROWSE(HWND owner, int16_t work_area, int16_t index_number, int16_t edit_mode,
                            int16_t filter_command, int16_t edit_menu, int32_t start_record,
                            const char* title, int32_t* result) {
  engine::ExportCall call;
  int32_t ignored = 0;
  // The window record keeps this pointer, and the local stays valid because create_and_run does
  // not return before the browse is over.
  if (result == nullptr) result = &ignored;
  if (engine::require_current_area(false) == nullptr) return *result = kNotOpened;
  if (work_area < 1 || engine::work_area_at(work_area - 1) == nullptr) {
    engine::report_error(engine::kErrInvalidDbfArea, std::to_string(work_area));
    return *result = kNotOpened;
  }
  const int slot_number = free_slot();
  if (slot_number < 0) {
    engine::report_error(engine::kErrNoBrowseHandles);
    return *result = kNotOpened;
  }
  const int area_index = work_area - 1;
  engine::select_work_area(area_index);
  engine::WorkArea& area = *engine::current_work_area();
  // An empty table opens no window: -3 tells the caller that the user accepted the prompt to add
  // records, -1 that he declined.
  if (engine::record_count(area) == 0) {
    *result = engine::retry_prompt(engine::kRetryAddRecords) ? -3 : -1;
    return *result;
  }
  // Converts to counting from 0: 3 selects 2, while 0 or a negative number selects -1.
  index::select_index(index_number > 0 ? index_number - 1 : -1);
  const int descriptor = area.selected_index;
  bool positioned = false;
  // A start record below 1, a move that fails or one that ends at end of file all fall back to the
  // top of the view.
  if (start_record >= 1) positioned = engine::go_to_record(area, start_record) == engine::kMoved && !area.eof;
  if (!positioned) engine::top_of_view(area);
  // The window may stay open for a long time, and locks kept here would be held throughout.
  engine::release_locks(area, engine::kReleaseEverything);
  prepare_pending(area, area_index, descriptor, edit_mode, title, result, owner, slot_number);
  BrowseSlot& entry = slot(slot_number);
  // This owner is the running task, not the owner window passed in.
  entry.owner = GetCurrentTask();
  std::memcpy(entry.title, pending_window().values.title, kTitleSize);
  create_and_run(area, owner, pending_window().values.title, result,
                 MenuChoices{filter_command != 0, edit_menu != 0});
  return 0;
}
