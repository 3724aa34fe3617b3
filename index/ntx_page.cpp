#include "index/ntx_page.h"

#include <cstring>

#include "engine/error_numbers.h"
#include "engine/errors.h"

namespace kordin::index {

namespace {

int first_item_offset(const Geometry& geometry) { return (geometry.maximum + 2) * 2; }

bool slot_fits(int offset, int bytes, const Geometry& geometry) {
  return offset >= first_item_offset(geometry) && offset + bytes <= kPageSize;
}

// The slot table of an empty page: every entry a distinct slot of the page, holding a child.
bool free_slot_table(const uint8_t* page, const Geometry& geometry) {
  if (page_count(page) != 0) return false;
  bool seen[kPageSize] = {};
  for (int i = 0; i <= geometry.maximum; ++i) {
    const int offset = slot_offset(page, i);
    if (!slot_fits(offset, kChildSize, geometry) || seen[offset]) return false;
    if ((offset - first_item_offset(geometry)) % geometry.item_size != 0) return false;
    seen[offset] = true;
  }
  return true;
}

}  // namespace

void make_free_page(uint8_t* page, const Geometry& geometry, uint32_t next) {
  if (!free_slot_table(page, geometry)) {
    set_page_count(page, 0);
    if (!free_slot_table(page, geometry)) format_page(page, geometry);
  }
  set_item_child(page, 0, next);
}

uint32_t free_page_link(const uint8_t* page, const Geometry& geometry) {
  return free_slot_table(page, geometry) ? item_child(page, 0) : base::get_u32(page);
}

void format_page(uint8_t* page, const Geometry& geometry) {
  std::memset(page, 0, kPageSize);
  for (int i = 0; i <= geometry.maximum; ++i) {
    set_slot_offset(page, i, first_item_offset(geometry) + i * geometry.item_size);
  }
}

int check_page(const uint8_t* page, const Geometry& geometry) {
  const int count = page_count(page);
  if (count > geometry.maximum) return engine::kErrIndexLeafSize;
  for (int i = 0; i < count; ++i) {
    if (!slot_fits(slot_offset(page, i), geometry.item_size, geometry)) {
      return engine::kErrIndexCorrupted;
    }
  }
  // Entry `count` is the right-most child in a branch; a leaf may keep anything there, but
  // the leaf test reads entry 0's child even in an empty page.
  if (!slot_fits(slot_offset(page, count), kChildSize, geometry)) {
    return engine::kErrIndexCorrupted;
  }
  return 0;
}

int insert_item(uint8_t* page, const Geometry& geometry, int position, const uint8_t* item) {
  const int count = page_count(page);
  if (count >= geometry.maximum || position < 0 || position > count) {
    engine::report_error(engine::kErrIndexLeafSize);
    return -1;
  }
  int free_slot = slot_offset(page, count + 1);
  if (!slot_fits(free_slot, geometry.item_size, geometry)) {
    // Pages of long keys may end in a slot with room for a child only. Then that slot takes
    // the right-most child and the child's whole slot takes the item.
    const int child_slot = slot_offset(page, count);
    if (!slot_fits(child_slot, geometry.item_size, geometry) ||
        !slot_fits(free_slot, kChildSize, geometry)) {
      engine::report_error(engine::kErrIndexBlockSize);
      return -1;
    }
    std::memcpy(page + free_slot, page + child_slot, kChildSize);
    set_slot_offset(page, count, free_slot);
    set_slot_offset(page, count + 1, child_slot);
    free_slot = child_slot;
  }
  for (int i = count + 1; i > position; --i) set_slot_offset(page, i, slot_offset(page, i - 1));
  set_slot_offset(page, position, free_slot);
  std::memcpy(page + free_slot, item, static_cast<size_t>(geometry.item_size));
  set_page_count(page, count + 1);
  return 0;
}

void remove_item(uint8_t* page, const Geometry& geometry, int position) {
  const int count = page_count(page);
  if (position < 0 || position >= count) return;
  const int freed = slot_offset(page, position);
  for (int i = position; i < geometry.maximum; ++i) {
    set_slot_offset(page, i, slot_offset(page, i + 1));
  }
  set_slot_offset(page, geometry.maximum, freed);
  set_page_count(page, count - 1);
}

}  // namespace kordin::index
