/*
 * Keeps one fixed table of subclassed windows, in which a null window marks a free slot, so that
 * restoring by owner can write each saved procedure back and free its slot for reuse.
 */
#include "engine/subclass_table.h"

#include <array>

namespace kordin::engine {

namespace {

struct SubclassEntry {
  HWND owner;
  HWND window;
  WNDPROC saved;
};

std::array<SubclassEntry, kSubclassEntries> g_entries{};

}  // namespace

bool subclass_window(HWND owner, HWND window, WNDPROC procedure) {
  // A free slot is found before the window is touched, so a full table returns false with the
  // window's procedure unchanged.
  for (SubclassEntry& entry : g_entries) {
    if (entry.window != 0) continue;
    const LONG_PTR previous =
        SetWindowLong(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    entry = SubclassEntry{owner, window, reinterpret_cast<WNDPROC>(previous)};
    return true;
  }
  return false;
}

WNDPROC saved_window_procedure(HWND window) {
  for (const SubclassEntry& entry : g_entries) {
    if (entry.window == window) return entry.saved;
  }
  return nullptr;
}

void restore_subclassed_windows(HWND owner) {
  for (SubclassEntry& entry : g_entries) {
    if (entry.window == 0 || entry.owner != owner) continue;
    SetWindowLong(entry.window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(entry.saved));
    entry = SubclassEntry{};
  }
}

void clear_subclass_table() { g_entries.fill(SubclassEntry{}); }

}  // namespace kordin::engine
