// The profile file's text model.
#include "platform/kernel/profile_file.h"

#include <strings.h>

namespace kordin::kernel {
namespace {

// The result is a view into the caller's text, valid only as long as that text. For " ab ", first
// is 1 and last is 2, giving a length of 2; all-blank text gives an empty view.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Sizes are compared first because strncasecmp would accept a mere prefix: "dev" must not match
// "devices".
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The name of a "[name]" header line, or nothing.
std::optional<std::string_view> header_name(std::string_view line) {
  const std::string_view text = trim(line);
  if (text.empty() || text.front() != '[') return std::nullopt;
  const auto close = text.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Text after the bracket is ignored, so "[ intl ] x" names "intl". "[]" yields an empty name,
  // which still counts as a header and ends the section before it.
  return trim(text.substr(1, close - 1));
}

// Blank lines count as comments too.
bool is_comment(std::string_view line) {
  const std::string_view text = trim(line);
  return text.empty() || text.front() == ';';
}

// The key of a "key=value" line, or nothing.
std::optional<std::string_view> key_name(std::string_view line) {
  // This test comes before the search for '=', so "; a=b" and "[a=b]" are not taken for keys.
  if (is_comment(line) || header_name(line)) return std::nullopt;
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return trim(line.substr(0, equals));
}

// The line must hold a '=', as key_name has ensured. Only the first one splits, so "a=b=c" has the
// value "b=c".
std::string_view value_part(std::string_view line) {
  std::string_view value = trim(line.substr(line.find('=') + 1));
  // Two characters at least, so that a lone quote is not taken for both ends of a pair. Blanks
  // inside the quotes survive, as trimming came before.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

ProfileText::ProfileText(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      // The first line alone decides the line ending that text() writes for every line.
      if (lines_.empty()) crlf_ = true;
    }
    lines_.emplace_back(line);
    // A final newline adds no empty line: "a\n" gives one line, since start reaches 2, the size of
    // the text.
    start = end + 1;
  }
}

// The first match wins, so a later section of the same name is not reached by lookups or edits.
int ProfileText::find_section(std::string_view section) const {
  const std::string_view wanted = trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = header_name(lines_[i]);
    if (name && same_name(*name, wanted)) return static_cast<int>(i);
  }
  return -1;
}

int ProfileText::section_end(int header) const {
  int line = header + 1;
  while (line < static_cast<int>(lines_.size()) && !header_name(lines_[line])) ++line;
  return line;
}

// Bounded by the next header; of duplicate keys the first is found.
int ProfileText::find_key(int header, std::string_view key) const {
  const std::string_view wanted = trim(key);
  const int end = section_end(header);
  for (int line = header + 1; line < end; ++line) {
    const auto name = key_name(lines_[line]);
    if (name && same_name(*name, wanted)) return line;
  }
  return -1;
}

std::optional<std::string> ProfileText::value(std::string_view section,
                                              std::string_view key) const {
  const int header = find_section(section);
  if (header < 0) return std::nullopt;
  const int line = find_key(header, key);
  if (line < 0) return std::nullopt;
  return std::string(value_part(lines_[line]));
}

std::vector<std::string> ProfileText::keys(std::string_view section) const {
  std::vector<std::string> result;
  const int header = find_section(section);
  if (header < 0) return result;
  const int end = section_end(header);
  for (int line = header + 1; line < end; ++line) {
    const auto name = key_name(lines_[line]);
    // A line such as "=x" has an empty key and is left out.
    if (name && !name->empty()) result.emplace_back(*name);
  }
  return result;
}

std::vector<std::string> ProfileText::sections() const {
  std::vector<std::string> result;
  for (const std::string& line : lines_) {
    const auto name = header_name(line);
    if (name) result.emplace_back(*name);
  }
  return result;
}

void ProfileText::set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string line = std::string(trim(key)) + "=" + std::string(trim(value));
  const int header = find_section(section);
  if (header < 0) {
    // One blank line sets the new section apart, unless the file is empty or already ends in one.
    if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(trim(section)) + "]");
    lines_.push_back(line);
    return;
  }
  const int existing = find_key(header, key);
  if (existing >= 0) {
    // The whole line is replaced, including the old spelling of the key and any quotes.
    lines_[existing] = line;
    return;
  }
  // A new key goes after the section's last key, ahead of the blank lines before the next one.
  int after = header;
  const int end = section_end(header);
  for (int i = header + 1; i < end; ++i) {
    // Comments count as well. With the header at 0, a key at 1, a blank at 2 and the next header
    // at 3, after is 1 and the new line goes in at 2. In an empty section it directly follows the
    // header.
    if (!trim(lines_[i]).empty()) after = i;
  }
  lines_.insert(lines_.begin() + after + 1, line);
}

bool ProfileText::remove_key(std::string_view section, std::string_view key) {
  const int header = find_section(section);
  if (header < 0) return false;
  const int line = find_key(header, key);
  if (line < 0) return false;
  lines_.erase(lines_.begin() + line);
  return true;
}

bool ProfileText::remove_section(std::string_view section) {
  const int header = find_section(section);
  if (header < 0) return false;
  // Comments and blank lines up to the next header go with the section.
  lines_.erase(lines_.begin() + header, lines_.begin() + section_end(header));
  return true;
}

std::string ProfileText::text() const {
  std::string result;
  for (const std::string& line : lines_) {
    result += line;
    // Every line gets an ending, so text that lacked a final newline gains one.
    result += crlf_ ? "\r\n" : "\n";
  }
  return result;
}

}  // namespace kordin::kernel
