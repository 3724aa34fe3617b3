/*
 * Loads a whole NTX file into memory and checks that its pages form one ordered tree plus a free
 * list. The header supplies the root, the head of the free list and the item sizes; a recursive
 * walk gathers the entries, then the free list is followed. Both put their pages into one shared
 * set, so a page met twice, even once in each, fails the check. The report names the first problem
 * found.
 */
#include "tests/index/tree_check.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kordin::testing {

namespace {

constexpr uint32_t kPage = 1024;

class Checker {
 public:
  explicit Checker(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  TreeReport run() {
    if (bytes_.size() < kPage || bytes_.size() % kPage != 0) return failed("file length");
    key_length_ = get16(14);
    item_size_ = get16(12);
    maximum_ = get16(18);
    walk(get32(4), 1, true);
    if (!report_.problem.empty()) return report_;
    // A free page has no keys and names the next one in the child of its first item.
    for (uint32_t page = get32(8); page != 0; page = get32(slot(page, 0))) {
      if (!valid_address(page) || !seen_.insert(page).second) return failed("free list");
      if (get16(page) != 0) return failed("free page layout");
      ++report_.free_pages;
    }
    const size_t pages = bytes_.size() / kPage - 1;
    // The header page belongs to neither: a file of 4096 bytes has 3 pages to account for.
    if (seen_.size() != pages) return failed("pages neither in the tree nor free");
    report_.tree_pages = static_cast<int>(pages) - report_.free_pages;
    return report_;
  }

 private:
  uint32_t get16(uint32_t at) const { return bytes_[at] | (bytes_[at + 1] << 8); }
  uint32_t get32(uint32_t at) const { return get16(at) | (get16(at + 2) << 16); }
  bool valid_address(uint32_t page) const {
    return page >= kPage && page % kPage == 0 && page + kPage <= bytes_.size();
  }
  // Keeps the first problem, since outer levels of the recursion carry on and may fail again.
  TreeReport failed(const std::string& what) {
    if (report_.problem.empty()) report_.problem = what;
    return report_;
  }
  uint32_t slot(uint32_t page, uint32_t i) const { return page + get16(page + 2 + 2 * i); }

  void add_entry(uint32_t item) {
    TreeEntry entry{std::string(bytes_.begin() + item + 8, bytes_.begin() + item + 8 + key_length_),
                    get32(item + 4)};
    // Strictly less, so equal keys need rising records: SMITH 3 before SMITH 7.
    if (!report_.entries.empty() && !(report_.entries.back() < entry)) failed("key order");
    report_.entries.push_back(entry);
  }

  void walk(uint32_t page, int level, bool root) {
    if (!report_.problem.empty()) return;
    if (!valid_address(page) || !seen_.insert(page).second) return void(failed("page address"));
    const uint32_t count = get16(page);
    if (count > maximum_ || (count == 0 && !root)) return void(failed("page count"));
    for (uint32_t i = 0; i <= count; ++i) {
      const uint32_t offset = get16(page + 2 + 2 * i);
      const uint32_t need = i < count ? item_size_ : 4;
      // The last slot leads to a bare 4-byte child. No item may overlap the count and the maximum
      // + 1 slots: with a maximum of 50, offsets start at 104.
      if (offset < (maximum_ + 2) * 2 || offset + need > kPage) return void(failed("slot offset"));
    }
    const bool leaf = get32(slot(page, 0)) == 0;
    if (leaf) report_.height = std::max(report_.height, level);
    for (uint32_t i = 0; i <= count; ++i) {
      const uint32_t item = slot(page, i);
      // Keys under this child sort before the item's own key, so they are added first.
      if (!leaf) walk(get32(item), level + 1, false);
      if (leaf && i < count && get32(item) != 0) return void(failed("child in a leaf"));
      if (i < count) add_entry(item);
    }
  }

  std::vector<uint8_t> bytes_;
  TreeReport report_;
  std::set<uint32_t> seen_;
  uint32_t key_length_ = 0;
  uint32_t item_size_ = 0;
  uint32_t maximum_ = 0;
};

}  // namespace

TreeReport check_tree(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields no bytes, which run() reports as a bad file length.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Checker(std::move(bytes)).run();
}

}  // namespace kordin::testing
