// Writing a B-tree bottom-up from items that arrive in ascending order: one page per level,
// written out at a running address from 1024 upwards when it is full, its last arrival
// promoted to the level above. The root is written last.
#pragma once

#include <cstdint>

#include "engine/sequential_file.h"
#include "index/ntx_header.h"
#include "index/ntx_layout.h"
#include "kordin_types.h"

namespace kordin::index {

// How the tree ended: its root, and an item the last page write left without a place (it was
// promoted past the last page); the caller inserts it afterwards.
struct TreeEnd {
  uint32_t root = 0;
  uint32_t next_address = 0;  // the file ends here
  bool pending = false;
  uint32_t pending_record = 0;
  uint8_t pending_key[kMaxKeyLength] = {};
};

class TreeWriter {
 public:
  TreeWriter() = default;
  TreeWriter(const TreeWriter&) = delete;
  TreeWriter& operator=(const TreeWriter&) = delete;
  ~TreeWriter();

  // The level pages for `records` items, and the file written from 1024 through `buffer`:
  // 0, or -1 after 914 (no memory) or 625.
  int start(HFILE file, const Geometry& geometry, uint32_t records, uint8_t* buffer,
            uint32_t size);
  // Adds the next item (child 0): 0, or -1 after a write error.
  int add(const uint8_t* key, uint32_t record);
  // Writes the pages still open, root last: 0, or -1 after a write error.
  int finish(TreeEnd& end);

 private:
  uint8_t* level_page(int level) { return pages_ + static_cast<size_t>(level) * kPageSize; }
  int add_item(int level, uint8_t* item);
  int write_level(int level);

  Geometry geometry_;
  engine::SequentialFile writer_;
  uint8_t* pages_ = nullptr;   // one page per level
  bool* exists_ = nullptr;     // the level has a page
  int levels_ = 0;
  uint32_t address_ = 0;       // where the next page goes
  bool any_item_ = false;
};

// The levels a build of `records` items may need: 2 + the times records can be divided by
// the maximum before reaching 0.
int tree_levels(uint32_t records, int maximum);

}  // namespace kordin::index
