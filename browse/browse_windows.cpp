/*
 * Keeps the shared tables that link window handles to their records and popup browses to tasks. A
 * record entered with add_window belongs to the table until free_record deletes it. Slots stay
 * packed in opening order, and each window's record holds its own slot number, which
 * close_slot_gap keeps in step.
 */
#include "browse/browse_windows.h"

#include <array>

#include "browse/browse_range.h"
#include "expr/compiled_block.h"

namespace kordin::browse {

namespace {

struct WindowEntry {
  HWND window = 0;
  WindowRecord* record = nullptr;
};

std::array<WindowEntry, kWindowTableSize> g_windows;
std::array<BrowseSlot, kBrowseSlots> g_slots;
PendingWindow g_pending;
DialogsBusy g_busy;
int g_loops = 0;

// What a record owns besides itself: its compiled boundaries, its own filter.
void free_owned(WindowRecord& record) {
  expr::free_expression(record.compiled_top);
  expr::free_expression(record.compiled_bottom);
  // A filter that is not owned belongs to the work area and must outlive the window.
  if (record.owns_compiled_filter) expr::free_expression(record.compiled_filter);
}

}  // namespace

WindowRecord* find_record(HWND window) {
  // Unused entries hold window 0, so a null handle would match one of them.
  if (window == 0) return nullptr;
  for (const WindowEntry& entry : g_windows) {
    if (entry.window == window) return entry.record;
  }
  return nullptr;
}

// On false nothing was stored, so the record remains the caller's to free.
bool add_window(HWND window, WindowRecord* record) {
  for (WindowEntry& entry : g_windows) {
    if (entry.window == 0) {
      entry = WindowEntry{window, record};
      return true;
    }
  }
  return false;
}

void free_record(HWND window) {
  for (WindowEntry& entry : g_windows) {
    if (entry.window == window && window != 0) {
      if (entry.record != nullptr) free_owned(*entry.record);
      delete entry.record;
      entry = WindowEntry{};
    }
  }
}

bool any_window_shows_area(int area) {
  for (const WindowEntry& entry : g_windows) {
    if (entry.record != nullptr && entry.record->work_area == area) return true;
  }
  return false;
}

bool any_window_uses_index(int descriptor) {
  for (const WindowEntry& entry : g_windows) {
    if (entry.record != nullptr && entry.record->index == descriptor) return true;
  }
  return false;
}

// The number must be 0 to 7; the -1 of free_slot has to be handled before calling this.
BrowseSlot& slot(int number) { return g_slots[static_cast<size_t>(number)]; }

int free_slot() {
  for (int i = 0; i < kBrowseSlots; ++i) {
    if (g_slots[static_cast<size_t>(i)].owner == 0) return i;
  }
  return -1;
}

// Closing slot 2 while 3 and 4 are in use moves them to 2 and 3. Slot numbers held across this
// call may therefore name another window.
void close_slot_gap(int number) {
  if (number < 0 || number >= kBrowseSlots) return;
  for (int i = number; i + 1 < kBrowseSlots; ++i) {
    g_slots[static_cast<size_t>(i)] = g_slots[static_cast<size_t>(i) + 1];
    if (WindowRecord* moved = find_record(g_slots[static_cast<size_t>(i)].window)) {
      moved->slot = static_cast<int16_t>(i);
    }
  }
  g_slots[kBrowseSlots - 1] = BrowseSlot{};
}

bool task_has_slot() {
  const HTASK task = GetCurrentTask();
  for (const BrowseSlot& s : g_slots) {
    if (s.owner == task) return true;
  }
  return false;
}

PendingWindow& pending_window() { return g_pending; }
DialogsBusy& dialogs_busy() { return g_busy; }
int& loop_count() { return g_loops; }

int32_t& open_record() {
  static int32_t record = 0;
  return record;
}

}  // namespace kordin::browse
