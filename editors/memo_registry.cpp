// The registry of open memo editors: their windows and, at the same index, their state blocks.
#include <array>
#include <cstring>

#include "editors/memo_editor.h"

namespace kordin::editors {
namespace {

// A null window marks a free slot; its block handle is then null too.
struct Registry {
  std::array<HWND, kMemoEditors> windows{};
  std::array<HGLOBAL, kMemoEditors> blocks{};
};

Registry& registry() {
  static Registry r;
  return r;
}

int slot_of(HWND window) {
  for (int i = 0; i < kMemoEditors; ++i)
    if (window && registry().windows[i] == window) return i;
  return -1;
}

}  // namespace

bool find_state(HWND window, MemoEditorState& state) {
  const int i = slot_of(window);
  if (i < 0) return false;
  const void* p = GlobalLock(registry().blocks[i]);
  if (!p) return false;
  // The caller gets a copy: changes reach the registry only through update_state, and a copy held
  // across other calls can go stale. On failure the caller's state is untouched.
  std::memcpy(&state, p, sizeof state);
  GlobalUnlock(registry().blocks[i]);
  return true;
}

bool update_state(HWND window, const MemoEditorState& state) {
  const int i = slot_of(window);
  if (i < 0) return false;
  void* p = GlobalLock(registry().blocks[i]);
  if (!p) return false;
  std::memcpy(p, &state, sizeof state);
  GlobalUnlock(registry().blocks[i]);
  return true;
}

bool add_state(HWND window, const MemoEditorState& state) {
  for (int n = 0; n < kMemoEditors; ++n) {
    if (registry().windows[n]) continue;
    // GHND gives a movable, zeroed block, so it has to be locked for each access.
    const HGLOBAL block = GlobalAlloc(GHND, sizeof(MemoEditorState));
    if (!block) return false;
    // The window goes in first because update_state finds the slot by it.
    registry().windows[n] = window;
    registry().blocks[n] = block;
    return update_state(window, state);
  }
  return false;
}

void remove_state(HWND window) {
  const int i = slot_of(window);
  // An unknown window is ignored, so removing twice does no harm.
  if (i < 0) return;
  GlobalFree(registry().blocks[i]);
  registry().windows[i] = 0;
  registry().blocks[i] = 0;
}

}  // namespace kordin::editors
