// The format table of formatted edit controls.
#include "editors/format_table.h"

#include <array>
#include <cstring>

namespace kordin::editors {
namespace {

struct FormatState {
  std::array<FormatEntry, kFormatEntries> entries{};
  HWND error_control = 0;
};

FormatState& state() {
  static FormatState s;
  return s;
}

HWND outermost_parent(HWND window) {
  HWND top = window;
  while (HWND parent = GetParent(top)) top = parent;
  return top;
}

}  // namespace

FormatEntry* find_format(HWND control) {
  // Free entries hold a null control, so without this test a null argument would match the first
  // free one.
  if (!control) return nullptr;
  for (FormatEntry& e : state().entries)
    if (e.control == control) return &e;
  return nullptr;
}

FormatEntry* add_format(HWND control, const FormatBlock& block) {
  for (FormatEntry& e : state().entries) {
    if (e.control) continue;
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(FormatBlock));
    void* p = memory ? GlobalLock(memory) : nullptr;
    // The entry is filled only once its block is ready, so a failed allocation or lock leaves it
    // free.
    if (!p) {
      if (memory) GlobalFree(memory);
      return nullptr;
    }
    std::memcpy(p, &block, sizeof block);
    GlobalUnlock(memory);
    // The entry now owns the memory handle; remove_format releases it.
    e = FormatEntry{outermost_parent(control), control, memory};
    return &e;
  }
  return nullptr;
}

void remove_format(HWND control) {
  FormatEntry* e = find_format(control);
  if (!e) return;
  // Comes before the entry is reset, which would lose the only handle to the block.
  GlobalFree(e->block);
  *e = FormatEntry{};
  // A mark left on a destroyed control would keep the other controls' focus checks switched off.
  if (state().error_control == control) state().error_control = 0;
}

FormatBlock format_of(const FormatEntry& entry) {
  FormatBlock block{};
  if (const void* p = GlobalLock(entry.block)) {
    std::memcpy(&block, p, sizeof block);
    GlobalUnlock(entry.block);
  }
  return block;
}

HWND error_control() { return state().error_control; }
void set_error_control(HWND control) { state().error_control = control; }

}  // namespace kordin::editors
