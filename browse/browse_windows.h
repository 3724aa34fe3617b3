// The engine-wide browse state: the window table that finds a window's record, the eight
// slots of the popup browses in opening order, and the values prepared for the window about
// to be made.
#pragma once

#include <cstdint>

#include "browse/window_record.h"
#include "kordin_win_kernel.h"

namespace kordin::browse {

constexpr int kWindowTableSize = 16;
constexpr int kBrowseSlots = 8;

// The record of a browse window, null when it has none.
WindowRecord* find_record(HWND window);
// Enters a window and its record; false when all 16 entries are used.
bool add_window(HWND window, WindowRecord* record);
// Takes the window out and frees its record.
void free_record(HWND window);
// Whether any browse window shows work area `area` (0-based) or follows index `descriptor`.
bool any_window_shows_area(int area);
bool any_window_uses_index(int descriptor);

struct BrowseSlot {
  HTASK owner = 0;           // 0 free
  char title[kTitleSize] = {};
  HWND window = 0;
};

BrowseSlot& slot(int number);
// The first free slot, -1 when all are in use.
int free_slot();
// Clears slot `number` and moves every later slot down by one, telling the moved windows.
void close_slot_gap(int number);
// Whether the calling task owns a slot.
bool task_has_slot();

// The values KDBROWSE prepares for the window it is about to create; WM_CREATE copies them.
struct PendingWindow {
  WindowRecord values;
  bool ready = false;
};
PendingWindow& pending_window();

// Which dialog of a browse window is up, so that no second browse opens it too.
struct DialogsBusy {
  bool search = false, statistics = false, print = false, filter = false;
};
DialogsBusy& dialogs_busy();

// The record the next fill (command 1912) starts from.
int32_t& open_record();

// Running browse message loops.
int& loop_count();

}  // namespace kordin::browse
