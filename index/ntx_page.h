// One B-tree page as bytes: its count, its slot table and its items (layout in ntx_layout.h).
// Inserting and deleting move slot-table entries, never items.
#pragma once

#include <cstdint>

#include "index/ntx_header.h"
#include "index/ntx_layout.h"

namespace kordin::index {

inline int page_count(const uint8_t* page) { return base::get_u16(page + kCountOffset); }
inline void set_page_count(uint8_t* page, int count) {
  base::put_u16(page + kCountOffset, static_cast<uint32_t>(count));
}

// The offset of the slot at slot-table entry i.
inline int slot_offset(const uint8_t* page, int i) {
  return base::get_u16(page + kSlotTableOffset + 2 * i);
}
inline void set_slot_offset(uint8_t* page, int i, int offset) {
  base::put_u16(page + kSlotTableOffset + 2 * i, static_cast<uint32_t>(offset));
}

// The item at slot-table entry i (the page must have passed check_page).
inline uint8_t* page_item(uint8_t* page, int i) { return page + slot_offset(page, i); }
inline const uint8_t* page_item(const uint8_t* page, int i) {
  return page + slot_offset(page, i);
}

inline uint32_t item_child(const uint8_t* page, int i) {
  return base::get_u32(page_item(page, i) + kChildOffset);
}
inline void set_item_child(uint8_t* page, int i, uint32_t child) {
  base::put_u32(page_item(page, i) + kChildOffset, child);
}
inline uint32_t item_record(const uint8_t* page, int i) {
  return base::get_u32(page_item(page, i) + kRecordOffset);
}
inline const uint8_t* item_key(const uint8_t* page, int i) {
  return page_item(page, i) + kKeyOffset;
}

// A leaf's first item has no child.
inline bool page_is_leaf(const uint8_t* page) { return item_child(page, 0) == 0; }

// The fresh page: count 0, entry i = (maximum + 2) x 2 + i x item size, every other byte 0.
void format_page(uint8_t* page, const Geometry& geometry);

// Checks what every reader relies on: count <= maximum (else 930 is the answer), and the slots
// that are read lie inside the page: the items before `count` whole, the right-most child's
// four bytes (else 908). Returns 0 or the error number, reporting nothing.
int check_page(const uint8_t* page, const Geometry& geometry);

// A freed page keeps the address of the next free page (0 at the end of the list) in the child
// of its first item, with its count 0, as every program sharing the file expects; a page
// whose slot table is unusable is formatted first.
void make_free_page(uint8_t* page, const Geometry& geometry, uint32_t next);

// The next free page a freed page names. Files written by an older rule keep it in the page's
// first four bytes instead; a page counts as in that layout unless its count is 0 and its slot
// table a permutation of the page's slots, which the older rule breaks unless the link is a
// multiple of 64 KB whose top half happens to equal the entry it overwrote.
uint32_t free_page_link(const uint8_t* page, const Geometry& geometry);

// Puts `item` (item size bytes) at `position`: entries position..count move up by one, the
// first unused slot takes the item. When that slot has room for a child only (long keys), it
// takes the right-most child instead and the child's slot the item. Returns 0, or -1 after
// 930 (page full, position outside it) or 920 (no slot fits).
int insert_item(uint8_t* page, const Geometry& geometry, int position, const uint8_t* item);

// Takes the item at `position` out: the entries after it move down, its slot goes to the end.
void remove_item(uint8_t* page, const Geometry& geometry, int position);

}  // namespace kordin::index
