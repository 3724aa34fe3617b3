/*
 * Keeps a whole index file as one byte vector: a 1024-byte header, then pages appended behind it,
 * so a page's address is its offset in the file. The constructor fills the header, and page()
 * reads its slot layout back from there, so changes to the item size or maximum must come before
 * the first page. tree() builds pages bottom-up and points the root at the last one. Nothing
 * reaches the disk until write().
 */
#include "tests/index/ntx_builder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace kordin::testing {

NtxBuilder::NtxBuilder(int key_length, const std::string& expression)
    : bytes_(1024, 0), key_length_(key_length) {
  // Child address and record number, four bytes each, precede the key. A 10-byte key gives item
  // 18, half (1020 / 20 - 1) / 2 = 25 and maximum 50; a 338-byte key computes half 0, raised to 1.
  const int item = key_length + 8;
  // The sizing rule, but never below one: other programs write 2-key pages for long keys.
  const int half = std::max(1, ((1020 / (item + 2)) - 1) / 2);
  signature(6).item_size(static_cast<uint16_t>(item)).key_length(static_cast<uint16_t>(key_length));
  maximum(static_cast<uint16_t>(2 * half)).half(static_cast<uint16_t>(half));
  for (size_t i = 0; i < expression.size() && i < 255; ++i) bytes_[22 + i] = static_cast<uint8_t>(expression[i]);
}

NtxBuilder& NtxBuilder::condition(const std::string& text, uint16_t flag) {
  put16(280, flag);
  for (size_t i = 0; i < text.size() && i < 255; ++i) bytes_[282 + i] = static_cast<uint8_t>(text[i]);
  return *this;
}

void NtxBuilder::put16(uint32_t offset, uint16_t value) {
  bytes_[offset] = static_cast<uint8_t>(value);
  bytes_[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void NtxBuilder::put32(uint32_t offset, uint32_t value) {
  put16(offset, static_cast<uint16_t>(value));
  put16(offset + 2, static_cast<uint16_t>(value >> 16));
}

// The pointer holds only until the next page() call, which may move the vector.
uint8_t* NtxBuilder::page_bytes(uint32_t address) { return bytes_.data() + address; }

uint32_t NtxBuilder::page(const std::vector<NtxEntry>& entries,
                          const std::vector<uint32_t>& children, uint32_t right_child) {
  const uint32_t address = static_cast<uint32_t>(bytes_.size());
  bytes_.resize(bytes_.size() + 1024, 0);
  const int maximum = get16(18);
  const int item = get16(12);
  put16(address, static_cast<uint16_t>(entries.size()));
  // One slot more than the maximum, since the right-most child needs a place after the last key.
  // Offsets count from the page start; with maximum 50 the first is 104.
  for (int i = 0; i <= maximum; ++i) {
    put16(address + 2 + 2 * i, static_cast<uint16_t>((maximum + 2) * 2 + i * item));
  }
  for (size_t i = 0; i <= entries.size(); ++i) {
    const uint32_t slot = address + static_cast<uint32_t>((maximum + 2) * 2 + i * item);
    if (i == entries.size()) {
      if (slot + 4 <= bytes_.size()) put32(slot, right_child);
      break;
    }
    put32(slot, i < children.size() ? children[i] : 0);
    put32(slot + 4, entries[i].record);
    std::string key = entries[i].key;
    key.resize(static_cast<size_t>(key_length_), ' ');
    for (int k = 0; k < key_length_; ++k) bytes_[slot + 8 + k] = static_cast<uint8_t>(key[k]);
  }
  return address;
}

// Works on the half-open range [from, to). Five keys at two per page give two children of two
// keys, with the third key as separator.
uint32_t NtxBuilder::subtree(const std::vector<NtxEntry>& sorted, size_t from, size_t to,
                             int per_page) {
  const size_t n = to - from;
  if (n <= static_cast<size_t>(per_page)) {
    return page(std::vector<NtxEntry>(sorted.begin() + from, sorted.begin() + to));
  }
  // As many children as needed, at most per_page + 1, sharing the keys evenly.
  size_t children = (n + 1 + per_page) / (per_page + 1);
  // A page of per_page separators has room for one child more; larger ranges recurse deeper.
  children = std::min(children, static_cast<size_t>(per_page) + 1);
  if (children < 2) children = 2;
  const size_t in_children = n - (children - 1);
  std::vector<NtxEntry> separators;
  std::vector<uint32_t> child_pages;
  size_t at = from;
  for (size_t c = 0; c < children; ++c) {
    const size_t size = in_children / children + (c < in_children % children ? 1 : 0);
    // Children are written before their parent, which needs their addresses.
    child_pages.push_back(subtree(sorted, at, at + size, per_page));
    at += size;
    if (c + 1 < children) separators.push_back(sorted[at++]);
  }
  const uint32_t right = child_pages.back();
  child_pages.pop_back();
  return page(separators, child_pages, right);
}

NtxBuilder& NtxBuilder::tree(const std::vector<NtxEntry>& sorted, int per_page) {
  if (per_page <= 0) per_page = get16(18);
  return root(subtree(sorted, 0, sorted.size(), per_page));
}

void NtxBuilder::write(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
}

// Four digits keep text order equal to record order up to 9999.
std::vector<NtxEntry> numbered_entries(int count, int length) {
  std::vector<NtxEntry> entries;
  for (int i = 1; i <= count; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "K%04d", i);
    std::string text = key;
    text.resize(static_cast<size_t>(length), ' ');
    entries.push_back({text, static_cast<uint32_t>(i)});
  }
  return entries;
}

}  // namespace kordin::testing
