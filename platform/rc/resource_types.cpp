/*
 * Builds resource ids from numbers and names, words them for messages, and finds the mnemonic in a
 * menu or control text.
 */
#include "platform/rc/resource_types.h"

#include <cctype>

namespace kordin::rc {

std::string ResourceId::to_string() const {
  return is_number() ? std::to_string(number) : name;
}

ResourceId resource_number(UINT number) { return ResourceId{number, {}}; }

ResourceId resource_name(std::string_view name) {
  // Five digits at most keep the value small; "#70000" is above 0xFFFF and so stays a name.
  if (name.size() > 1 && name.size() <= 6 && name[0] == '#') {
    unsigned long value = 0;
    bool digits = true;
    for (char c : name.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) digits = false;
      else value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (digits && value <= 0xFFFF) return resource_number(static_cast<UINT>(value));
  }
  ResourceId id;
  id.name.reserve(name.size());
  for (char c : name) id.name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return id;
}

std::string mnemonic_of(std::string_view text) {
  // Stopping one short of the end means a last '&' marks nothing. "A&&B &C" skips the pair and
  // gives "C".
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;  // "&&" is a plain ampersand
      continue;
    }
    // The mnemonic is one whole UTF-8 character.
    std::size_t end = i + 2;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return std::string(text.substr(i + 1, end - i - 1));
  }
  return {};
}

}  // namespace kordin::rc
