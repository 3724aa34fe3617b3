#include "code_page_guess.h"

#include <algorithm>
#include <array>
#include <map>

#include "kordin_win.h"

namespace kordin_tool {

namespace {

enum class Script { kLatin, kCyrillic };

// Where a byte above 0x7F stands: between two others above 0x7F, inside a word of ASCII letters
// in small letters (after a small one, or between a letter and a small one), beside an ASCII
// letter otherwise, or none of these.
enum Context { kInner, kInSmallWord, kBesideAscii, kOther, kContexts };

// Occurrences of each byte 0x80..0xFF in each context.
using Counts = std::array<std::array<long, kContexts>, 128>;

struct Candidate {
  int number;
  Script script;
  const std::map<char32_t, int>* letters;  // lower-case letter -> score in half points
};

// The letters of Western European languages, by how common they are.
const std::map<char32_t, int> kWestern = {
    {U'é', 6}, {U'è', 4}, {U'à', 4}, {U'ü', 4}, {U'ö', 4}, {U'ä', 4}, {U'ñ', 4}, {U'ç', 4},
    {U'ó', 4}, {U'á', 4}, {U'í', 4}, {U'ß', 4}, {U'ú', 2}, {U'â', 2}, {U'ê', 2}, {U'ô', 2},
    {U'û', 2}, {U'î', 2}, {U'ë', 2}, {U'ï', 2}, {U'å', 2}, {U'ø', 2}, {U'æ', 2}, {U'ã', 2},
    {U'õ', 2}, {U'ì', 1}, {U'ò', 1}, {U'ù', 1}, {U'ý', 1}, {U'ÿ', 1}, {U'œ', 1}, {U'ð', 1},
    {U'þ', 1}};

// The letters of Central European languages (Czech, Slovak, Polish, Hungarian, Slovene,
// Croatian, Romanian), by how common they are; those whose byte is a common Western letter in
// Windows-1252 (č è, ř ø, ě ì, ű û, ă ã) count no more than it, as Western tables are the more
// common.
const std::map<char32_t, int> kCentral = {
    {U'š', 6}, {U'ž', 6}, {U'ł', 6}, {U'č', 4}, {U'ě', 4}, {U'ř', 4}, {U'á', 4}, {U'é', 4},
    {U'í', 4}, {U'ó', 4}, {U'ý', 4}, {U'ů', 4}, {U'ą', 4}, {U'ę', 4}, {U'ś', 4}, {U'ż', 4},
    {U'ć', 4}, {U'ń', 4}, {U'ő', 4}, {U'ö', 4}, {U'ü', 4}, {U'ň', 4}, {U'ť', 4}, {U'ď', 4},
    {U'ľ', 4}, {U'ş', 4}, {U'ţ', 4}, {U'ű', 2}, {U'ă', 2}, {U'ú', 2}, {U'ä', 2}, {U'ô', 2},
    {U'ĺ', 2}, {U'â', 2}, {U'î', 2}, {U'ź', 2}, {U'ŕ', 2}, {U'đ', 2}};

// The Cyrillic letters: Russian ones, then those of Ukrainian and Belarusian, then Serbian and
// Macedonian.
const std::map<char32_t, int>& cyrillic() {
  static const std::map<char32_t, int> letters = [] {
    std::map<char32_t, int> map;
    for (char32_t c = U'а'; c <= U'я'; ++c) map[c] = 4;
    map[U'ё'] = 4;
    for (const char32_t c : {U'і', U'ї', U'є', U'ґ', U'ў'}) map[c] = 2;
    for (const char32_t c : {U'ђ', U'ѓ', U'ѕ', U'ј', U'љ', U'њ', U'ћ', U'ќ', U'џ'}) map[c] = 1;
    return map;
  }();
  return letters;
}

const std::vector<Candidate>& candidates() {
  static const std::vector<Candidate> list = {
      {1252, Script::kLatin, &kWestern},  {437, Script::kLatin, &kWestern},
      {850, Script::kLatin, &kWestern},   {1250, Script::kLatin, &kCentral},
      {852, Script::kLatin, &kCentral},   {1251, Script::kCyrillic, &cyrillic()},
      {866, Script::kCyrillic, &cyrillic()}};
  return list;
}

// The lower case of a capital of Latin-1, Latin Extended-A or Cyrillic; others unchanged.
char32_t lower(char32_t c) {
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F)) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  const bool even_capitals = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  const bool odd_capitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if ((even_capitals && c % 2 == 0) || (odd_capitals && c % 2 == 1)) return c + 1;
  if (c == 0x178) return 0xFF;  // Ÿ
  if (c == 0x152) return 0x153;  // Œ
  return c;
}

bool letter(char32_t c) {
  return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || c == 0xAA || c == 0xBA || c == 0xB5 ||
         (c >= 0x370 && c <= 0x4FF);
}

// The character each byte 0x80..0xFF stands for in the code page.
std::array<char32_t, 128> upper_half(int number) {
  std::array<char32_t, 128> characters{};
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char in = static_cast<char>(byte);
    char out[8] = {};
    const LONG length = CodePageToUtf8(static_cast<UINT>(number), &in, 1, out, sizeof out);
    char32_t c = 0xFFFD;
    const auto u = [&out](int i) { return static_cast<char32_t>(static_cast<unsigned char>(out[i])); };
    if (length == 2) c = (u(0) & 0x1F) << 6 | (u(1) & 0x3F);
    if (length == 3) c = (u(0) & 0x0F) << 12 | (u(1) & 0x3F) << 6 | (u(2) & 0x3F);
    characters[static_cast<size_t>(byte - 0x80)] = c;
  }
  return characters;
}

// A character's score in half points.
int score(const Candidate& candidate, char32_t c, Context context) {
  if (c < 0xA0 || c == 0xFFFD || c == '?') return -8;
  if (!letter(c)) return c == 0xA0 ? 0 : -4;
  const bool beside_ascii = context == kInSmallWord || context == kBesideAscii;
  if (candidate.script == Script::kLatin && context == kInner) return -2;
  if (candidate.script == Script::kCyrillic && beside_ascii) return 0;
  if (context == kInSmallWord && lower(c) != c) return -4;  // a capital inside a word
  const auto found = candidate.letters->find(lower(c));
  return found != candidate.letters->end() ? found->second : 0;
}

bool high(unsigned char c) { return c >= 0x80; }
bool ascii_letter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool small(unsigned char c) { return c >= 'a' && c <= 'z'; }

void count(std::string_view text, Counts& counts) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!high(c)) continue;
    const auto before = i > 0 ? static_cast<unsigned char>(text[i - 1]) : ' ';
    const auto after = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : ' ';
    const Context context = high(before) && high(after)                   ? kInner
                            : small(before) || (ascii_letter(before) && small(after)) ? kInSmallWord
                            : ascii_letter(before) || ascii_letter(after) ? kBesideAscii
                                                                          : kOther;
    ++counts[c - 0x80][context];
  }
}

// True when the text holds UTF-8 sequences only (ASCII included).
bool utf8_only(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                        : lead >= 0xF0 && lead < 0xF5   ? 4
                                                                        : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

CodePageGuess guess_code_page(const std::vector<std::string_view>& texts) {
  Counts counts{};
  bool any_high = false, all_utf8 = true;
  for (const std::string_view text : texts) {
    count(text, counts);
    if (std::none_of(text.begin(), text.end(), [](char c) { return high(static_cast<unsigned char>(c)); })) {
      continue;
    }
    any_high = true;
    all_utf8 = all_utf8 && utf8_only(text);
  }
  CodePageGuess guess;
  if (!any_high) return guess;
  if (all_utf8) {
    guess.utf8 = true;
    guess.page = code_page_by_number(kUtf8);
    return guess;
  }
  long best = 0;
  for (const Candidate& candidate : candidates()) {
    const std::array<char32_t, 128> characters = upper_half(candidate.number);
    long total = 0;
    for (size_t byte = 0; byte < 128; ++byte) {
      for (int context = 0; context < kContexts; ++context) {
        total += counts[byte][static_cast<size_t>(context)] *
                 score(candidate, characters[byte], static_cast<Context>(context));
      }
    }
    if (guess.page == nullptr || total > best) {
      best = total;
      guess.page = code_page_by_number(candidate.number);
    }
  }
  return guess;
}

}  // namespace kordin_tool
