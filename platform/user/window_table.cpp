// The window table and the top-level z-order.
#include "platform/user/window_table.h"

#include <algorithm>

#include "platform/gdi/handle_table.h"
#include "platform/user/control_support.h"

namespace kordin::user {
namespace {

// Handles below 0x20 are left free: 0 is "no window", 1 is HWND_BOTTOM, and small numbers
// stand for pseudo windows (the desktop); 0xFFFF is HWND_BROADCAST.
gdi::HandleTable<Window>& table() {
  // Allocated once and not freed, so the table outlives static destructors.
  static auto* t = new gdi::HandleTable<Window>(0x0020, 0xFFFE);
  return *t;
}

}  // namespace

Window* find_window(HWND handle) { return table().find(handle); }

// The handle must name a live window; the reference points into its record.
std::string& window_text(HWND window) { return find_window(window)->text; }

HWND add_window(std::unique_ptr<Window> window) {
  // Kept because the move below gives ownership to the table, and the record still needs its
  // handle filled in.
  Window* raw = window.get();
  const HWND handle = table().add(std::move(window));
  if (handle) raw->handle = handle;
  return handle;
}

// Takes out the table entry alone; the z-order and the parent's list of children are separate.
void remove_window(HWND handle) { table().take(handle); }

// Returns a copy, so a caller may create or destroy windows while going through it.
std::vector<HWND> all_windows() {
  std::vector<HWND> out;
  table().each([&](uint16_t h, const Window&) { out.push_back(h); });
  return out;
}

std::vector<HWND>& top_levels() {
  static auto* list = new std::vector<HWND>;
  return *list;
}

void raise_top_level(HWND handle) {
  auto& list = top_levels();
  auto it = std::find(list.begin(), list.end(), handle);
  if (it == list.end()) return;
  list.erase(it);
  list.insert(list.begin(), handle);
  // Owned windows stay above their owner: raise them after it, keeping their order.
  std::vector<HWND> owned;
  for (HWND h : list)
    if (Window* w = find_window(h); w && w->owner == handle) owned.push_back(h);
  // Going backwards keeps the order: with A and B owned by O, [O, A, B] becomes [B, O, A] and then
  // [A, B, O]. The call recurses, so windows owned by these follow too.
  for (auto o = owned.rbegin(); o != owned.rend(); ++o) raise_top_level(*o);
}

HWND top_level_of(HWND handle) {
  Window* w = find_window(handle);
  while (w && w->parent) w = find_window(w->parent);
  return w ? w->handle : 0;
}

bool shown(HWND handle) {
  for (Window* w = find_window(handle); w; w = find_window(w->parent)) {
    // A minimised ancestor hides its descendants as well.
    if (!w->visible() || w->minimized) return false;
    if (!w->parent) return true;
  }
  return false;
}

POINT window_origin_on_screen(const Window& w) {
  POINT p{w.rect.left, w.rect.top};
  for (Window* parent = find_window(w.parent); parent; parent = find_window(parent->parent)) {
    // A child at (10,10) in a parent at (100,50) with its client corner at (4,23) lands at
    // (114,83).
    p.x += parent->rect.left + parent->client.left;
    p.y += parent->rect.top + parent->client.top;
  }
  return p;
}

RECT client_on_screen(const Window& w) {
  const POINT o = window_origin_on_screen(w);
  return RECT{o.x + w.client.left, o.y + w.client.top, o.x + w.client.right,
              o.y + w.client.bottom};
}

POINT offset_in_top_level(const Window& w) {
  POINT p{0, 0};
  const Window* cur = &w;
  // Stops before adding the top-level window's own position, since its image starts at that
  // corner.
  while (cur->parent) {
    p.x += cur->rect.left;
    p.y += cur->rect.top;
    const Window* parent = find_window(cur->parent);
    if (!parent) break;
    p.x += parent->client.left;
    p.y += parent->client.top;
    cur = parent;
  }
  return p;
}

}  // namespace kordin::user
