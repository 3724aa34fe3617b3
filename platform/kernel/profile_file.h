// The text of one profile file as lines, with the section and key edits the profile calls
// make. Lines that are neither section headers nor keys (comments, blanks) are kept as they
// stand, so a rewrite changes only what was asked.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kordin::kernel {

class ProfileText {
 public:
  explicit ProfileText(std::string_view text);

  // The value of `key` in `section` (trimmed, one pair of enclosing quotes removed).
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // The keys of a section in file order; empty when there is no such section.
  std::vector<std::string> keys(std::string_view section) const;
  std::vector<std::string> sections() const;

  void set(std::string_view section, std::string_view key, std::string_view value);
  // Both return false when there was nothing to remove.
  bool remove_key(std::string_view section, std::string_view key);
  bool remove_section(std::string_view section);

  std::string text() const;

 private:
  // Index of the header line of `section`, or -1.
  int find_section(std::string_view section) const;
  // The end (exclusive) of the section whose header is at `header`.
  int section_end(int header) const;
  int find_key(int header, std::string_view key) const;

  std::vector<std::string> lines_;
  bool crlf_ = false;
};

}  // namespace kordin::kernel
