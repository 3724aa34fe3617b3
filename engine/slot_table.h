// Slot tables: fixed-size records in one movable global block, with a free list and two chain
// links per used record. The engine keeps its work areas, index descriptors and index page
// buffers in them.
//
// Block layout (offsets from the start of the block):
//
//   0   6 bytes   padding, so that the records start 16-byte aligned on this platform
//   6   2         the block's own global handle          |
//   8   2         index of the first free record          |  the table header; it lies
//                 (equal to the record count: none free)  |  just before the first record
//  10   2         record count                            |
//  12   2         record size in bytes                    |
//  14   2         growth step                            /
//  16   count × size   the records
//
// A free record holds the index of the next free record in its first 16-bit word. A used
// record begins with two 16-bit links, previous and next record of its chain, -1 for none.
// Records are addressed by index from the pointer to the first record; that pointer changes
// when the table grows, so callers fetch it again after any call that may grow the table.
//
// The table (header and records, padding not counted) must fit in one 64 KB block:
// 10 + count × size <= 65536, else 1300 is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "kordin_types.h"

namespace kordin::engine {

constexpr int kSlotHeaderBytes = 10;
constexpr int kSlotPrefixBytes = 16;       // padding + header
constexpr int kSlotTableLimit = 65536;     // header + records
constexpr int kSlotLinkBytes = 4;          // the two chain links: the smallest record

class SlotTable {
 public:
  SlotTable() = default;
  SlotTable(const SlotTable&) = delete;
  SlotTable& operator=(const SlotTable&) = delete;
  // The table is engine state living as long as the library: it is freed only by release(),
  // never by a destructor that might run after the platform's handle table is gone.
  ~SlotTable() = default;

  // Makes the table with every record free (chained 1, 2, 3 ...), freeing any previous one.
  // Counts, sizes and growth steps below 1 count as 1; a record is at least the two links.
  // Returns 0, or -1 after 1300 (too big for 64 KB) or 1500 (no memory).
  int make(int count, int size, int growth);
  // Frees the block; the table is then empty (count() == 0).
  void release();
  bool exists() const { return handle_ != 0; }

  // Takes the first free record, growing the table when none is free (1300 when it cannot),
  // zeroes it but for its links and links it just before `before` (when before >= 0).
  // Returns the record's index, or -1.
  int take(int before);
  // Unlinks the record and puts it at the head of the free list. Returns its next neighbour,
  // else its previous one, else -1; -2 after 1305 for an index outside the table.
  int give_back(int index);
  // Unlinks the record from its chain (its links become -1); returns the neighbour as above,
  // -1 for an index outside the table.
  int unlink(int index);
  // Links an unlinked `record` into target's chain just before `target`.
  void link_before(int target, int record);
  // Unlinks `record` and links it again before `before` (only unlinked when before < 0).
  void move(int record, int before);
  // Follows the next links from `index` to the end of its chain (-1 for an index outside).
  int last_in_chain(int index) const;
  // Reallocates for `count` records of `size` bytes and puts every record on the free list;
  // all contents are given up. Returns -1, or 0 after 1300.
  int resize(int size, int count, int growth);

  // The record at `index`, null outside the table. Inline, as count() and size(): every
  // chain walk and record lookup of the engine asks for them.
  uint8_t* record(int index) const {
    if (!contains(index)) return nullptr;
    return records_ + static_cast<ptrdiff_t>(index) * size();
  }
  uint8_t* first_record() const { return records_; }
  int count() const { return word(kCountWord); }
  int size() const { return word(kSizeWord); }
  int growth() const;
  int first_free() const;
  HGLOBAL handle() const { return handle_; }

  // Chain links of a used record.
  int previous(int index) const;
  int next(int index) const;

  // The record at `index` as the owner's record type, whose first two members are the
  // int16_t links; null outside the table or when T does not fit in a record.
  template <class T>
  T* at(int index) const {
    static_assert(std::is_trivially_copyable_v<T>, "slot records are moved as bytes");
    static_assert(sizeof(T) >= kSlotLinkBytes, "a slot record starts with its two links");
    if (static_cast<int>(sizeof(T)) > size()) return nullptr;
    return reinterpret_cast<T*>(record(index));
  }

 private:
  static constexpr int kCountWord = 4;  // header words, as byte offsets in the header
  static constexpr int kSizeWord = 6;
  uint8_t* header() const;
  int word(int offset) const {
    if (records_ == nullptr) return 0;
    uint16_t value;
    std::memcpy(&value, records_ - kSlotHeaderBytes + offset, sizeof value);
    return value;
  }
  void set_word(int offset, int value);
  int link(int index, int which) const;
  void set_link(int index, int which, int value);
  void chain_free(int from, int to);
  bool contains(int index) const { return index >= 0 && index < count(); }
  bool allocate(int count, int size, int growth);
  void reset(int count, int size, int growth);
  bool relock();
  bool grow();

  HGLOBAL handle_ = 0;
  uint8_t* records_ = nullptr;  // first record; the header lies just before it
};

}  // namespace kordin::engine
