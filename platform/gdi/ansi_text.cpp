#include "platform/gdi/ansi_text.h"

#include "platform/kernel/charset.h"

namespace kordin::gdi {

std::string ansi_to_utf8(const std::string& ansi) {
  // Control characters show as blanks; the bytes Windows-1252 leaves unused (they come back
  // as C1 controls, UTF-8 C2 80..C2 9F) show as '?', since fonts draw neither.
  std::string shown = ansi;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  const std::string utf8 = kernel::ansi_to_utf8(shown);
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    if (lead == 0xC2 && next >= 0x80 && next < 0xA0) {
      out += '?';
      ++i;
    } else {
      out += utf8[i];
    }
  }
  return out;
}

}  // namespace kordin::gdi
