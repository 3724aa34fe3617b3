#include "code_pages.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "kordin_bulk.h"
#include "kordin_win.h"

namespace kordin_tool {

namespace {

constexpr CodePage kUtf8Page = {kUtf8, "UTF-8"};
constexpr int kWindows1252 = 1252;

// Runs one of the library's code-page conversions; a character takes one byte of a
// single-byte code page, so `most` bytes always hold the result.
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
  const int number = kordin_bulk_driver_code_page(driver);
  return code_page_by_number(number) ? number : 0;
}

std::string decode(std::string_view bytes, const CodePage* page) {
  // A character takes at most three bytes of UTF-8 (U+FFFD for a byte of no sequence).
  std::string out(3 * bytes.size(), '\0');
  const int32_t length = kordin_bulk_decode(bytes.data(), static_cast<int32_t>(bytes.size()), page ? page->number : 0,
                                            out.data(), static_cast<int32_t>(out.size()));
  out.resize(length < 0 ? 0 : std::min(out.size(), static_cast<size_t>(length)));
  return out;
}

std::string encode(std::string_view utf8, const CodePage* page) {
  if (page == nullptr) page = code_page_by_number(kWindows1252);
  if (page->number == kUtf8) return std::string(utf8);
  return convert(Utf8ToCodePage, *page, utf8, utf8.size());
}

}  // namespace kordin_tool
