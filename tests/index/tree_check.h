// A consistency walk over an NTX file on disk, independent of the engine's reader: every page
// reached once, counts in range, keys in (key, record) order, no empty page below the root,
// and every page of the file either in the tree or on the free list.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kordin::testing {

struct TreeEntry {
  std::string key;
  uint32_t record = 0;
  bool operator==(const TreeEntry&) const = default;
  auto operator<=>(const TreeEntry&) const = default;
};

struct TreeReport {
  std::string problem;               // empty when the file is consistent
  std::vector<TreeEntry> entries;    // in tree order
  int tree_pages = 0;
  int free_pages = 0;
  int height = 0;                    // deepest leaf, the root being level 1
};

TreeReport check_tree(const std::string& path);

}  // namespace kordin::testing
