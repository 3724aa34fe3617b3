/*
 * Compares, trims and upper-cases text one byte at a time, so case changes never alter its length.
 */
#include "engine/text.h"

#include "platform/kernel/charset.h"

namespace kordin::engine {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (kernel::ansi_upper(static_cast<unsigned char>(a[i])) !=
        kernel::ansi_upper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The result points into the caller's text, which must outlive it; tabs stay, and all blanks give
// an empty view.
std::string_view trim_right(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string to_upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(kernel::ansi_upper(static_cast<unsigned char>(c)));
  return result;
}

}  // namespace kordin::engine
