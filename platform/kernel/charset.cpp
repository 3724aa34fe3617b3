// ANSI (Windows-1252) and OEM (437 or 850) conversion and Windows-1252 case.
#include "platform/kernel/charset.h"

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/kernel/code_pages.h"

namespace kordin::kernel {
namespace {

using ByteMap = std::array<unsigned char, 256>;

// The two maps are not inverses: a character replaced by a look-alike does not come back. A curly
// quote becomes '"' in OEM and stays '"' on return.
struct Conversion {
  ByteMap ansi_to_oem;
  ByteMap oem_to_ansi;
};

// Entry i of a page's upper half belongs to byte 0x80 + i.
char16_t unicode_of(const UpperHalf& page, unsigned char byte) {
  return byte < 0x80 ? byte : page[byte - 0x80];
}

// The reverse of unicode_of, by linear search; it runs only while the maps are built. 'Ã' is
// absent from code page 437 and becomes 'A'; the euro sign has no look-alike and becomes '?'.
unsigned char byte_in(const UpperHalf& page, char16_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  for (size_t i = 0; i < page.size(); ++i) {
    if (page[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  const char look_alike = ascii_look_alike(c);
  return look_alike != 0 ? static_cast<unsigned char>(look_alike) : '?';
}

ByteMap map_between(const UpperHalf& from, const UpperHalf& to) {
  ByteMap map{};
  // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
  for (int byte = 0; byte < 256; ++byte) {
    map[byte] = byte_in(to, unicode_of(from, static_cast<unsigned char>(byte)));
  }
  return map;
}

const Conversion& conversion(int code_page) {
  // All four maps are built on the first call and then kept, so changing the code page later only
  // selects another pair. Initialising function statics is thread-safe.
  static const Conversion kFor437{map_between(kWindows1252, kCodePage437),
                                  map_between(kCodePage437, kWindows1252)};
  static const Conversion kFor850{map_between(kWindows1252, kCodePage850),
                                  map_between(kCodePage850, kWindows1252)};
  return code_page == 850 ? kFor850 : kFor437;
}

// Every setting other than 850 means 437, so the result is never 0, which g_code_page keeps for
// "not read yet".
int read_code_page() { return GetProfileInt("kordin", "oemcodepage", 437) == 850 ? 850 : 437; }

std::atomic<int> g_code_page{0};  // 0 until the profile has been read

// Goes by length and does not stop at a NUL. Source and destination may be the same buffer, as
// each byte is read before its place is written.
void convert(const ByteMap& map, LPCSTR source, LPSTR destination, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    // The cast matters: where char is signed, bytes from 0x80 up would be negative indexes.
    destination[i] = static_cast<char>(map[static_cast<unsigned char>(source[i])]);
  }
}

// Does nothing when either pointer is null. The destination needs room for the source's length
// plus the terminator; converting in place works.
void convert_string(const ByteMap& map, LPCSTR source, LPSTR destination) {
  if (source == nullptr || destination == nullptr) return;
  size_t i = 0;
  for (; source[i] != '\0'; ++i) {
    destination[i] = static_cast<char>(map[static_cast<unsigned char>(source[i])]);
  }
  destination[i] = '\0';
}

// Letters of Windows-1252 outside ASCII: the pairs Š/š, Œ/œ, Ž/ž, Ÿ/ÿ and the Latin-1 block,
// where upper and lower case lie 0x20 apart (× and ÷ are not letters). ß, µ, ƒ, ª and º have
// no other case.
constexpr bool is_upper(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9F ||
         (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

// Also counts ƒ (0x83), µ (0xB5) and ß (0xDF), which to_upper leaves unchanged: being lower case
// does not promise an upper-case partner.
constexpr bool is_lower(unsigned char c) {
  return (c >= 'a' && c <= 'z') || c == 0x83 || c == 0x9A || c == 0x9C || c == 0x9E || c == 0xB5 ||
         (c >= 0xDF && c != 0xF7);
}

// ª and º are letters without being upper or lower case.
constexpr bool is_alpha(unsigned char c) {
  return is_upper(c) || is_lower(c) || c == 0xAA || c == 0xBA;
}

constexpr unsigned char to_upper(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 0x10;
  // ÿ cannot follow the 0x20 rule, because 0xDF is ß; its capital is at 0x9F.
  if (c == 0xFF) return 0x9F;
  return c;
}

constexpr unsigned char to_lower(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 0x10;
  if (c == 0x9F) return 0xFF;
  return c;
}

// A pointer below 64 KiB is never a string here; such an argument carries one character in its
// low byte, which the case calls convert and return in the same form.
bool carries_character(const char* text) { return reinterpret_cast<uintptr_t>(text) < 0x10000; }

unsigned char ansi_byte_of(char32_t c) {
  // Windows-1252 agrees with Unicode outside 0x80..0x9F, so only those 32 entries need a search.
  // Unlike byte_in, this tries no look-alikes.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (size_t i = 0; i < 0x20; ++i) {
    if (kWindows1252[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  return '?';
}

}  // namespace

unsigned char ansi_upper(unsigned char c) { return to_upper(c); }

unsigned char ansi_lower(unsigned char c) { return to_lower(c); }

int oem_code_page() {
  int page = g_code_page.load();
  // Threads that find 0 together each read the profile; whichever stores last, the value is 437 or
  // 850.
  if (page == 0) {
    page = read_code_page();
    g_code_page.store(page);
  }
  return page;
}

void reload_oem_code_page() { g_code_page.store(read_code_page()); }

std::string ansi_to_utf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (const char byte : ansi) {
    append_utf8(out, unicode_of(kWindows1252, static_cast<unsigned char>(byte)));
  }
  return out;
}

std::string utf8_to_ansi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // next_utf8 moves `at` itself. A malformed sequence gives U+FFFD and so '?'.
  for (size_t at = 0; at < utf8.size();)
    out += static_cast<char>(ansi_byte_of(next_utf8(utf8, at)));
  return out;
}

}  // namespace kordin::kernel

using namespace kordin::kernel;

void AnsiToOem(LPCSTR source, LPSTR destination) {
  convert_string(conversion(oem_code_page()).ansi_to_oem, source, destination);
}

void OemToAnsi(LPCSTR source, LPSTR destination) {
  convert_string(conversion(oem_code_page()).oem_to_ansi, source, destination);
}

// Embedded NULs are converted like other bytes and no terminator is added; a length of 0 writes
// nothing.
void AnsiToOemBuff(LPCSTR source, LPSTR destination, UINT length) {
  if (source == nullptr || destination == nullptr) return;
  convert(conversion(oem_code_page()).ansi_to_oem, source, destination, length);
}

void OemToAnsiBuff(LPCSTR source, LPSTR destination, UINT length) {
  if (source == nullptr || destination == nullptr) return;
  convert(conversion(oem_code_page()).oem_to_ansi, source, destination, length);
}

LPSTR AnsiUpper(LPSTR text) {
  // 'a' passed as the value 0x61 returns as 0x41 without touching memory. Null takes this path too
  // and comes back as null.
  if (carries_character(text)) {
    const auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(text));
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(to_upper(c)));
  }
  for (char* at = text; *at != '\0'; ++at)
    *at = static_cast<char>(to_upper(static_cast<unsigned char>(*at)));
  return text;
}

LPSTR AnsiLower(LPSTR text) {
  if (carries_character(text)) {
    const auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(text));
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(to_lower(c)));
  }
  for (char* at = text; *at != '\0'; ++at)
    *at = static_cast<char>(to_lower(static_cast<unsigned char>(*at)));
  return text;
}

// The count rules, not a NUL; the return value is the length given, or 0 for null.
UINT AnsiUpperBuff(LPSTR text, UINT length) {
  if (text == nullptr) return 0;
  for (UINT i = 0; i < length; ++i)
    text[i] = static_cast<char>(to_upper(static_cast<unsigned char>(text[i])));
  return length;
}

UINT AnsiLowerBuff(LPSTR text, UINT length) {
  if (text == nullptr) return 0;
  for (UINT i = 0; i < length; ++i)
    text[i] = static_cast<char>(to_lower(static_cast<unsigned char>(text[i])));
  return length;
}

BOOL IsCharAlpha(char c) { return is_alpha(static_cast<unsigned char>(c)) ? TRUE : FALSE; }

BOOL IsCharAlphaNumeric(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return is_alpha(byte) || (byte >= '0' && byte <= '9') ? TRUE : FALSE;
}

BOOL IsCharUpper(char c) { return is_upper(static_cast<unsigned char>(c)) ? TRUE : FALSE; }

BOOL IsCharLower(char c) { return is_lower(static_cast<unsigned char>(c)) ? TRUE : FALSE; }

// Compares upper-case forms by byte value, not by a language's sorting order: "apple" against
// "Apply" gives 'E' - 'Y' = -20. A string that is the start of the other sorts first, its NUL
// being the smallest value. Both arguments must be NUL-terminated.
KORDIN_API int lstrcmpi(LPCSTR a, LPCSTR b) {
  using kordin::kernel::ansi_upper;
  for (;; ++a, ++b) {
    const int x = ansi_upper(static_cast<unsigned char>(*a));
    const int y = ansi_upper(static_cast<unsigned char>(*b));
    if (x != y || x == 0) return x - y;
  }
}
