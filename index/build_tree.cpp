/*
 * Builds a sorted B-tree file in one pass: keys come in ascending order, fill the leaf page, and
 * each key that meets a full page is promoted one level up while that page goes to disk. The call
 * order is start, add for each key, then finish. The running address links the levels, because a
 * promoted item must carry the address of the page written just before it.
 */
#include "index/build_tree.h"

#include <cstring>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/memory_block.h"
#include "index/ntx_page.h"

namespace kordin::index {

namespace {

int fail(int number) {
  engine::report_error(number);
  return -1;
}

}  // namespace

// With 1000 records and a maximum of 10, n runs 100, 10, 1, 0, so the result is 2 + 3 = 5 levels.
// The maximum must be at least 2: a value of 1 would never bring n down to 0.
int tree_levels(uint32_t records, int maximum) {
  int levels = 2;
  for (uint32_t n = records / static_cast<uint32_t>(maximum); n > 0;
       n /= static_cast<uint32_t>(maximum)) {
    ++levels;
  }
  return levels;
}

TreeWriter::~TreeWriter() { engine::free_block(pages_); }

int TreeWriter::start(HFILE file, const Geometry& geometry, uint32_t records, uint8_t* buffer,
                      uint32_t size) {
  geometry_ = geometry;
  levels_ = tree_levels(records, geometry.maximum);
  // One block serves both arrays: the level pages come first, then one flag byte per level.
  // add_item reads a flag before anything here sets it, so the block must arrive zeroed.
  const size_t bytes = static_cast<size_t>(levels_) * (kPageSize + 1);
  pages_ = static_cast<uint8_t*>(engine::allocate_block(static_cast<uint32_t>(bytes)));
  if (pages_ == nullptr) return fail(engine::kErrIndexSortMemory);
  exists_ = reinterpret_cast<bool*>(pages_ + static_cast<size_t>(levels_) * kPageSize);
  address_ = kPageSize;
  return writer_.start_writing(file, buffer, size, static_cast<int32_t>(address_));
}

int TreeWriter::add(const uint8_t* key, uint32_t record) {
  uint8_t item[kItemHeaderSize + kMaxKeyLength];
  base::put_u32(item + kChildOffset, 0);
  base::put_u32(item + kRecordOffset, record);
  std::memcpy(item + kKeyOffset, key, static_cast<size_t>(geometry_.key_length));
  any_item_ = true;
  return add_item(0, item);
}

int TreeWriter::add_item(int level, uint8_t* item) {
  for (;; ++level) {
    // Running out of levels means more items came than the count given to start allowed for.
    if (level >= levels_) return fail(engine::kErrIndexSortMemory);
    uint8_t* page = level_page(level);
    if (!exists_[level]) {
      format_page(page, geometry_);
      exists_[level] = true;
    }
    const int count = page_count(page);
    if (count < geometry_.maximum) {
      std::memcpy(page_item(page, count), item, static_cast<size_t>(geometry_.item_size));
      set_page_count(page, count + 1);
      return 0;
    }
    // Full: the arriving item's child closes the page, and the item goes up, pointing at it.
    set_item_child(page, count, base::get_u32(item + kChildOffset));
    // The item's old child was copied into the closed page above, so it can be overwritten now.
    // This must precede write_level, which moves address_ on. With a maximum of 2, keys A and B
    // fill the leaf; C writes it at 1024 and goes to level 1 with child 1024.
    base::put_u32(item + kChildOffset, address_);
    if (write_level(level) != 0) return -1;
    format_page(page, geometry_);
  }
}

int TreeWriter::write_level(int level) {
  if (writer_.write(level_page(level), kPageSize) != 0) return -1;
  address_ += kPageSize;
  return 0;
}

int TreeWriter::finish(TreeEnd& end) {
  end = TreeEnd{};
  if (!any_item_) {
    format_page(level_page(0), geometry_);
    exists_[0] = true;
  } else if (page_count(level_page(0)) == 0) {
    // The last arrival filled the leaf and went up with nothing after it: take the last item
    // of the lowest level holding keys out; the pages below it end the tree on that side.
    int level = 1;
    while (level < levels_ && (!exists_[level] || page_count(level_page(level)) == 0)) ++level;
    if (level == levels_) return fail(engine::kErrIndexNodePosition);
    uint8_t* page = level_page(level);
    const int last = page_count(page) - 1;
    end.pending = true;
    end.pending_record = item_record(page, last);
    std::memcpy(end.pending_key, item_key(page, last), static_cast<size_t>(geometry_.key_length));
    // Taking the item out loses no page: its child is the page written last, which the loop below
    // links as the rightmost child instead. After A, B, C with a maximum of 2, C becomes pending,
    // both levels are empty, and the leaf at 1024 is the root.
    set_page_count(page, last);
  }
  uint32_t written = address_ - kPageSize;  // the page written just before
  for (int level = 0; level < levels_; ++level) {
    uint8_t* page = level_page(level);
    if (!exists_[level] || (level > 0 && page_count(page) == 0)) continue;
    // An empty leaf is written only for a tree without items, which still needs a root page.
    if (level == 0 && any_item_ && page_count(page) == 0) continue;
    if (level > 0) set_item_child(page, page_count(page), written);
    written = address_;
    if (write_level(level) != 0) return -1;
  }
  if (writer_.flush() != 0) return -1;
  end.root = written;
  end.next_address = address_;
  return 0;
}

}  // namespace kordin::index
