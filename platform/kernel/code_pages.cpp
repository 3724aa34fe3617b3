// ASCII look-alikes, UTF-8, and the code-page conversions a host calls.
#include "platform/kernel/code_pages.h"

#include <algorithm>
#include <cstring>

#include "kordin_win_kernel.h"

namespace kordin::kernel {

namespace {

// Base letters of Latin-1 0xC0..0xFF; 0 where there is no plain ASCII look-alike.
constexpr char kLatin1Base[65] =
    "AAAAAAACEEEEIIII"
    "DNOOOOOxOUUUUY\0s"
    "aaaaaaaceeeeiiii"
    "dnooooo/ouuuuy\0y";

}  // namespace

// Gives exactly one character, so that a byte-for-byte map can use it: Œ becomes 'O', not "OE". A
// result of 0 means no look-alike, and byte_in in charset.cpp then writes '?'.
char ascii_look_alike(char16_t c) {
  // The table covers all 64 code points of this range; é (0xE9) is index 41, an 'e'. The embedded
  // zeros for Þ and þ come back as "none".
  if (c >= 0xC0 && c <= 0xFF) return kLatin1Base[c - 0xC0];
  if (c >= 0x2500 && c <= 0x257F) {
    // Box drawing: the straight lines keep their direction, corners and crossings become '+'.
    switch (c) {
      case 0x2500: case 0x2550: return '-';
      case 0x2502: case 0x2551: return '|';
      default: return '+';
    }
  }
  switch (c) {
    case 0x0160: return 'S';
    case 0x0161: return 's';
    case 0x017D: return 'Z';
    case 0x017E: return 'z';
    case 0x0178: return 'Y';
    case 0x0152: return 'O';
    case 0x0153: return 'o';
    case 0x0192: return 'f';
    case 0x0131: return 'i';
    case 0x201A: return ',';
    case 0x201E: case 0x201C: case 0x201D: case 0x00A8: return '"';
    case 0x2018: case 0x2019: case 0x00B4: return '\'';
    case 0x2039: return '<';
    case 0x203A: return '>';
    case 0x02C6: return '^';
    case 0x02DC: return '~';
    case 0x2013: case 0x2014: case 0x00AD: case 0x00AF: return '-';
    case 0x2022: return '*';
    case 0x00A6: return '|';
    case 0x00A9: return 'c';
    case 0x00AE: return 'r';
    case 0x00B8: return ',';
    case 0x00B9: return '1';
    case 0x00B2: return '2';
    case 0x00B3: return '3';
    case 0x2017: return '_';
    case 0x2219: case 0x00B7: return '.';
    case 0x2261: return '=';
    case 0x2264: return '<';
    case 0x2265: return '>';
    case 0x2248: return '~';
    case 0x207F: return 'n';
    default: return 0;
  }
}

// Writes one to three bytes, so `c` must be below 0x10000; the callers pass ASCII or entries of a
// code page. The euro sign U+20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 character at `at`, moving past it; a malformed sequence gives U+FFFD and
// moves one byte on.
char32_t next_utf8(std::string_view text, size_t& at) {
  // `at` must be inside the text. Every path moves it on by at least one byte, so a caller's loop
  // always ends.
  const auto lead = static_cast<unsigned char>(text[at]);
  int extra = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++at;
    // C0 and C1 could only begin overlong forms of ASCII, 80..BF are continuation bytes, and F5
    // upwards would pass U+10FFFF; all of these fall to the last branch.
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, c = lead & 0x07;
  } else {
    ++at;
    return 0xFFFD;
  }
  // The text ends before the sequence does: a three-byte lead with only two bytes left is
  // malformed.
  if (text.size() - at <= static_cast<size_t>(extra)) {
    ++at;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      // Only the lead is skipped, so a good character right after it is still read: E2 41 42 gives
      // U+FFFD, 'A', 'B'.
      ++at;
      return 0xFFFD;
    }
    c = (c << 6) | (next & 0x3F);
  }
  // Indexed by the number of continuation bytes: the smallest value that needs such a length. This
  // rejects overlong forms such as E0 80 80; the other tests reject surrogates (ED A0 80 is D800)
  // and values past the end of Unicode (F4 90 80 80 is 110000).
  static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++at;
    return 0xFFFD;
  }
  at += extra + 1;
  return c;
}

std::string code_page_to_utf8(std::string_view bytes, const UpperHalf& table) {
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    append_utf8(out, c < 0x80 ? c : table[c - 0x80]);
  }
  return out;
}

// Characters missing from the page become '?' directly; the ASCII look-alikes are not used here. A
// malformed sequence can give several '?', one for each byte skipped.
std::string utf8_to_code_page(std::string_view utf8, const UpperHalf& table) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const char32_t c = next_utf8(utf8, at);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // The position in the table plus 0x80 is the byte, the reverse of the lookup in
    // code_page_to_utf8.
    const auto found = std::find(table.begin(), table.end(), c);
    out += found != table.end() ? static_cast<char>(0x80 + (found - table.begin())) : '?';
  }
  return out;
}

}  // namespace kordin::kernel

namespace {

// Runs one conversion for the exports: -1 for an unknown page or a bad buffer, else the whole
// result's length, with as much of it as fits copied to `out`.
template <typename Convert>
LONG convert_for_host(UINT code_page, LPCSTR text, LONG length, LPSTR out, LONG size,
                      Convert convert) {
  const kordin::kernel::UpperHalf* table = kordin::kernel::code_page_table(code_page);
  // Null pointers are accepted when their length is 0, so a host can pass no buffer with size 0
  // just to learn the length needed.
  if (table == nullptr || length < 0 || size < 0 || (text == nullptr && length > 0) ||
      (out == nullptr && size > 0)) {
    return -1;
  }
  const std::string result = convert(std::string_view(text == nullptr ? "" : text,
                                                      static_cast<size_t>(length)),
                                     *table);
  // No terminator is written, and a cut can fall inside a UTF-8 character. A result larger than
  // `size` tells the host that the output is incomplete.
  if (size > 0) std::memcpy(out, result.data(), std::min(result.size(), static_cast<size_t>(size)));
  return static_cast<LONG>(result.size());
}

}  // namespace

// A byte gives at most three bytes of UTF-8, so a buffer of three times `length` is enough.
LONG CodePageToUtf8(UINT code_page, LPCSTR bytes, LONG length, LPSTR out, LONG size) {
  return convert_for_host(code_page, bytes, length, out, size, kordin::kernel::code_page_to_utf8);
}

// The result is never longer than the input, because each step consumes at least one byte and
// writes one.
LONG Utf8ToCodePage(UINT code_page, LPCSTR utf8, LONG length, LPSTR out, LONG size) {
  return convert_for_host(code_page, utf8, length, out, size, kordin::kernel::utf8_to_code_page);
}
