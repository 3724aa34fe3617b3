/*
 * Names the character set of table text and converts that text to and from UTF-8. A
 * language-driver byte, a number or a written name leads to an entry of one fixed list, and
 * callers pass a pointer to that entry on. Decoding and encoding take the pointer, with null
 * meaning that the table names no code page. UTF-8 is handled here byte by byte, while the
 * single-byte pages go through the library's converters with a buffer sized beforehand.
 */
#include "code_pages.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "kordin_win.h"

namespace kordin_tool {

namespace {

constexpr CodePage kUtf8Page = {kUtf8, "UTF-8"};
constexpr int kWindows1252 = 1252;

// Language-driver bytes and the code pages they name.
const std::map<uint8_t, int>& drivers() {
  // Built on the first call and shared from then on. A byte that is no key, such as 0x00, names no
  // code page.
  static const std::map<uint8_t, int> map = {
      {0x01, 437},  {0x02, 850},   {0x03, 1252},  {0x04, 10000}, {0x08, 865},  {0x09, 437},  {0x0A, 850},
      {0x0B, 437},  {0x0D, 437},   {0x0E, 850},   {0x0F, 437},   {0x10, 850},  {0x11, 437},  {0x12, 850},
      {0x14, 850},  {0x15, 437},   {0x16, 850},   {0x17, 865},   {0x18, 437},  {0x19, 437},  {0x1A, 850},
      {0x1B, 437},  {0x1C, 863},   {0x1D, 850},   {0x1F, 852},   {0x22, 852},  {0x23, 852},  {0x24, 860},
      {0x25, 850},  {0x26, 866},   {0x37, 850},   {0x40, 852},   {0x50, 874},  {0x57, 1252}, {0x58, 1252},
      {0x59, 1252}, {0x64, 852},   {0x65, 866},   {0x66, 865},   {0x67, 861},  {0x69, 620},  {0x6A, 737},
      {0x6B, 857},  {0x6C, 863},   {0x7C, 874},   {0x7D, 1255},  {0x7E, 1256}, {0x86, 737},  {0x87, 852},
      {0x88, 857},  {0x96, 10007}, {0x97, 10029}, {0x98, 10006}, {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254},
      {0xCB, 1253}, {0xCC, 1257},
  };
  return map;
}

// The length of the UTF-8 sequence at `at`, 0 when the bytes are no valid sequence.
size_t utf8_sequence(std::string_view text, size_t at) {
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  const size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                        : lead >= 0xE0                ? 3
                        : lead >= 0xC2 && lead < 0xE0 ? 2
                                                      : 0;
  // The end of the text is checked before the loop reads the following bytes, so a sequence cut
  // short by the end gives 0 and nothing past it is read.
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    // Continuation bytes have the form 10xxxxxx; the mask keeps the top two bits.
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

bool valid_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = utf8_sequence(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// Runs one of the library's code-page conversions; a character takes at most three bytes of
// UTF-8 and one of a single-byte code page, so `most` bytes always hold the result.
template <typename Convert>
std::string convert(Convert call, const CodePage& page, std::string_view text, size_t most) {
  std::string out(most, '\0');
  const LONG length = call(static_cast<UINT>(page.number), text.data(), static_cast<LONG>(text.size()),
                           out.data(), static_cast<LONG>(out.size()));
  // A negative result gives an empty string, and a length above the buffer is cut to it, so the
  // resize can only shorten the text.
  out.resize(length < 0 ? 0 : std::min(out.size(), static_cast<size_t>(length)));
  return out;
}

// Dropping blanks, hyphens and underscores lets one key serve several spellings: "ISO-8859-1" and
// "iso_8859_1" both become "iso88591".
std::string lower_name(std::string_view name) {
  std::string text;
  for (const char c : name) {
    if (c == ' ' || c == '-' || c == '_') continue;
    text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// The digits after one of the prefixes ("cp866", "windows1251" ...), or -1.
int number_after_prefix(const std::string& name) {
  // The empty prefix takes bare numbers such as "866". A prefix that fits but leaves more than
  // digits does not end the search: "ansi1251" fails with the empty prefix, then "ansi" leaves
  // "1251".
  for (const char* prefix : {"", "cp", "ibm", "windows", "win", "ansi", "oem", "dos", "codepage"}) {
    const std::string p = prefix;
    if (name.compare(0, p.size(), p) != 0 || name.size() == p.size()) continue;
    const std::string digits = name.substr(p.size());
    // Five digits at most keep std::stoi within int and still admit 65001, the number of UTF-8.
    if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        digits.size() <= 5) {
      return std::stoi(digits);
    }
  }
  return -1;
}

}  // namespace

const std::vector<CodePage>& single_byte_code_pages() {
  static const std::vector<CodePage> pages = {
      {437, "IBM PC (DOS Latin US)"},
      {620, "Mazovia (Polish DOS)"},
      {737, "DOS Greek"},
      {850, "DOS Latin 1"},
      {852, "DOS Latin 2"},
      {857, "DOS Turkish"},
      {860, "DOS Portuguese"},
      {861, "DOS Icelandic"},
      {863, "DOS Canadian French"},
      {865, "DOS Nordic"},
      {866, "DOS Cyrillic"},
      {874, "Windows Thai"},
      {1250, "Windows Central European"},
      {1251, "Windows Cyrillic"},
      {1252, "Windows Western"},
      {1253, "Windows Greek"},
      {1254, "Windows Turkish"},
      {1255, "Windows Hebrew"},
      {1256, "Windows Arabic"},
      {1257, "Windows Baltic"},
      {1258, "Windows Vietnamese"},
      {10000, "Macintosh Roman"},
      {10006, "Macintosh Greek"},
      {10007, "Macintosh Cyrillic"},
      {10029, "Macintosh Central European"},
      {28591, "ISO 8859-1"},
      {28592, "ISO 8859-2"},
      {28595, "ISO 8859-5"},
      {28597, "ISO 8859-7"},
      {28605, "ISO 8859-15"},
  };
  return pages;
}

// The result points into static storage that is not changed after it is built, so callers may keep
// it.
const CodePage* code_page_by_number(int number) {
  if (number == kUtf8) return &kUtf8Page;
  for (const CodePage& page : single_byte_code_pages()) {
    if (page.number == number) return &page;
  }
  return nullptr;
}

const CodePage* code_page_by_name(std::string_view name) {
  const std::string text = lower_name(name);
  if (text == "utf8") return &kUtf8Page;
  static const std::map<std::string, int> kNames = {
      {"latin1", 28591},   {"iso88591", 28591},  {"88591", 28591},  {"iso88592", 28592},
      {"88592", 28592},    {"iso88595", 28595},  {"88595", 28595},  {"iso88597", 28597},
      {"88597", 28597},    {"iso885915", 28605}, {"885915", 28605}, {"latin9", 28605},
      {"macroman", 10000}, {"mazovia", 620}};
  // Names are tried before numbers because "88591" is all digits and would otherwise be looked up
  // as code page 88591, which is not in the list.
  const auto named = kNames.find(text);
  if (named != kNames.end()) return code_page_by_number(named->second);
  const int number = number_after_prefix(text);
  return number > 0 ? code_page_by_number(number) : nullptr;
}

int code_page_of_driver(uint8_t driver) {
  const auto found = drivers().find(driver);
  // The second lookup makes sure that a number other than 0 can be given to code_page_by_number
  // without getting null back.
  return found != drivers().end() && code_page_by_number(found->second) ? found->second : 0;
}

std::string decode(std::string_view bytes, const CodePage* page) {
  if (page == nullptr) {
    // Plain ASCII passes this test too. "caf\xE9" does not, since 0xE9 announces three bytes and
    // the text ends, so it is read as Windows-1252.
    if (valid_utf8(bytes)) return std::string(bytes);
    page = code_page_by_number(kWindows1252);
  }
  if (page->number == kUtf8) {
    // UTF-8 as it is; a byte that belongs to no sequence shows as U+FFFD.
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
      const size_t length = utf8_sequence(bytes, i);
      if (length == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD
        // Moving on by a single byte keeps the valid text that follows: "A", 0x80, "B" becomes
        // "A", U+FFFD, "B".
        ++i;
      } else {
        out.append(bytes.substr(i, length));
        i += length;
      }
    }
    return out;
  }
  return convert(CodePageToUtf8, *page, bytes, 3 * bytes.size());
}

std::string encode(std::string_view utf8, const CodePage* page) {
  if (page == nullptr) page = code_page_by_number(kWindows1252);
  if (page->number == kUtf8) return std::string(utf8);
  return convert(Utf8ToCodePage, *page, utf8, utf8.size());
}

}  // namespace kordin_tool
