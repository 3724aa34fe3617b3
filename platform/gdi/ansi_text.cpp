#include "platform/gdi/ansi_text.h"

#include "platform/kernel/charset.h"
#include "platform/kernel/code_pages.h"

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

namespace {

// A character as the fonts get it: controls as blanks, C1 controls and unknown ones as '?'.
void append_shown(std::string& out, char32_t c) {
  if (c < 0x20) {
    out += ' ';
  } else if ((c >= 0x7F && c < 0xA0) || c == 0xFFFD || c == 0) {
    out += '?';
  } else {
    kernel::append_utf8(out, c);
  }
}

}  // namespace

std::string text_to_utf8(const std::string& text, unsigned code_page) {
  std::string out;
  out.reserve(text.size());
  if (code_page == kUtf8CodePage) {
    for (size_t at = 0; at < text.size();) append_shown(out, kernel::next_utf8(text, at));
    return out;
  }
  const kernel::UpperHalf* table = kernel::code_page_table(static_cast<int>(code_page));
  if (table == nullptr) return ansi_to_utf8(text);
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    append_shown(out, c < 0x80 ? c : (*table)[c - 0x80]);
  }
  return out;
}

}  // namespace kordin::gdi
