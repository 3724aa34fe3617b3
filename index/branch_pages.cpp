/*
 * Page copies sit in a two-level map, file handle first and page address second, that lasts as
 * long as the process. Lookups copy out into the caller's buffer, so no pointer into the map
 * escapes and a later erase cannot leave one dangling.
 */
#include "index/branch_pages.h"

#include <array>
#include <cstring>
#include <unordered_map>

#include "index/ntx_layout.h"

namespace kordin::index {

namespace {

// 4 MB a file: the branch pages of an index of some ten million keys.
constexpr size_t kPagesPerFile = 4096;

using Page = std::array<uint8_t, kPageSize>;
using FilePages = std::unordered_map<uint32_t, Page>;

std::unordered_map<HFILE, FilePages>& kept() {
  static std::unordered_map<HFILE, FilePages> pages;
  return pages;
}

}  // namespace

bool copy_branch_page(HFILE file, uint32_t address, uint8_t* page) {
  const auto found_file = kept().find(file);
  if (found_file == kept().end()) return false;
  const auto found = found_file->second.find(address);
  if (found == found_file->second.end()) return false;
  std::memcpy(page, found->second.data(), kPageSize);
  return true;
}

void keep_branch_page(HFILE file, uint32_t address, const uint8_t* page) {
  FilePages& pages = kept()[file];
  // At the bound a page already kept is still overwritten, so its copy stays current; new
  // addresses are turned away and nothing is evicted.
  if (pages.size() >= kPagesPerFile && pages.find(address) == pages.end()) return;
  std::memcpy(pages[address].data(), page, kPageSize);
}

void forget_branch_page(HFILE file, uint32_t address) {
  const auto found_file = kept().find(file);
  if (found_file != kept().end()) found_file->second.erase(address);
}

void forget_branch_pages(HFILE file) { kept().erase(file); }

}  // namespace kordin::index
