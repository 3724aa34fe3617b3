// Builds small NTX files byte by byte for tests, so that a test can shape any tree, bend any
// header field or damage any page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kordin::testing {

struct NtxEntry {
  std::string key;      // padded with blanks to the key length
  uint32_t record = 0;
};

class NtxBuilder {
 public:
  // A header by the sizing rule for `key_length`, signature 6, root and free list 0.
  NtxBuilder(int key_length, const std::string& expression);

  // Header fields.
  NtxBuilder& signature(uint16_t value) { return set16(0, value); }
  NtxBuilder& version(uint16_t value) { return set16(2, value); }
  NtxBuilder& item_size(uint16_t value) { return set16(12, value); }
  NtxBuilder& key_length(uint16_t value) { return set16(14, value); }
  NtxBuilder& maximum(uint16_t value) { return set16(18, value); }
  NtxBuilder& half(uint16_t value) { return set16(20, value); }
  NtxBuilder& condition(const std::string& text, uint16_t flag = 1);
  NtxBuilder& root(uint32_t address) { return set32(4, address); }
  NtxBuilder& free_list(uint32_t address) { return set32(8, address); }

  // Appends a fresh page with these items (children 0 in a leaf) and, for a branch, the
  // right-most child; returns its address.
  uint32_t page(const std::vector<NtxEntry>& entries, const std::vector<uint32_t>& children = {},
                uint32_t right_child = 0);
  // Builds a balanced tree over the sorted entries with at most `per_page` keys per page
  // (default: the header's maximum) and makes it the root.
  NtxBuilder& tree(const std::vector<NtxEntry>& sorted, int per_page = 0);

  // Raw access for damage: the bytes of the page at `address`.
  uint8_t* page_bytes(uint32_t address);
  void put16(uint32_t offset, uint16_t value);
  void put32(uint32_t offset, uint32_t value);

  std::vector<uint8_t>& bytes() { return bytes_; }
  int key_len() const { return key_length_; }
  void write(const std::string& path) const;

 private:
  NtxBuilder& set16(uint32_t offset, uint16_t value) { put16(offset, value); return *this; }
  NtxBuilder& set32(uint32_t offset, uint32_t value) { put32(offset, value); return *this; }
  uint32_t subtree(const std::vector<NtxEntry>& sorted, size_t from, size_t to, int per_page);
  int get16(uint32_t offset) const { return bytes_[offset] | (bytes_[offset + 1] << 8); }

  std::vector<uint8_t> bytes_;
  int key_length_;
};

// Entries with keys "K0001".. in record order 1..n (key length `length`).
std::vector<NtxEntry> numbered_entries(int count, int length = 10);

}  // namespace kordin::testing
