// The character functions: SUBSTR, LEFT, RIGHT, TRIM, ALLTRIM, UPPER, VAL, LEN, SPACE, DESCEND
// and SOUNDEX.
#include <algorithm>
#include <cstring>

#include "engine/error_numbers.h"
#include "expr/decimal_text.h"
#include "expr/evaluation.h"
#include "platform/kernel/charset.h"

namespace kordin::expr {
namespace {

// LEFT, SUBSTR and SPACE with a negative count produce no value.
bool refuse_negative(Evaluation& e, ValueSlot& slot, int count) {
  if (count >= 0) return false;
  e.fail(slot, engine::kErrExpressionLength);
  return true;
}

// Keeps `count` bytes of the first argument from `from` on.
void keep(Evaluation& e, ValueSlot& slot, int from, int count) {
  set_text(e, slot, slot.data + from, count);
}

void substr(Evaluation& e, ValueSlot* a) {
  const int from = std::max(count_argument(a[1]) - 1, 0);
  const int length = a[0].length;
  if (from >= length) return keep(e, a[0], 0, 0);
  const int count = std::min(count_argument(a[2]), length - from);
  if (!refuse_negative(e, a[0], count)) keep(e, a[0], from, count);
}

void left(Evaluation& e, ValueSlot* a) {
  const int count = std::min(count_argument(a[1]), static_cast<int>(a[0].length));
  if (!refuse_negative(e, a[0], count)) keep(e, a[0], 0, count);
}

void right(Evaluation& e, ValueSlot* a) {
  const int count = std::clamp(count_argument(a[1]), 0, static_cast<int>(a[0].length));
  keep(e, a[0], a[0].length - count, count);
}

int trailing_kept(const ValueSlot& slot) {
  int end = slot.length;
  while (end > 0 && slot.data[end - 1] == ' ') --end;
  return end;
}

void trim(Evaluation& e, ValueSlot* a) { keep(e, a[0], 0, trailing_kept(a[0])); }

void alltrim(Evaluation& e, ValueSlot* a) {
  const int end = trailing_kept(a[0]);
  int start = 0;
  while (start < end && a[0].data[start] == ' ') ++start;
  keep(e, a[0], start, end - start);
}

void upper(Evaluation&, ValueSlot* a) {
  for (int i = 0; i < a[0].length; ++i) {
    a[0].data[i] = static_cast<char>(kernel::ansi_upper(static_cast<unsigned char>(a[0].data[i])));
  }
}

void val(Evaluation& e, ValueSlot* a) { set_number(e, a[0], decimal_value(text_of(a[0]))); }

void len(Evaluation& e, ValueSlot* a) { set_number(e, a[0], a[0].length); }

void space(Evaluation& e, ValueSlot* a) {
  const int count = count_argument(a[0]);
  if (refuse_negative(e, a[0], count) || !e.reserve(a[0], count)) return;
  std::memset(a[0].data, ' ', static_cast<size_t>(count));
  a[0].type = kTypeCharacter;
  a[0].length = static_cast<int16_t>(count);
}

// Every byte b becomes (256 - b) mod 256, which reverses the order of keys.
void descend(Evaluation&, ValueSlot* a) {
  for (int i = 0; i < a[0].length; ++i) {
    a[0].data[i] = static_cast<char>(256 - static_cast<unsigned char>(a[0].data[i]));
  }
}

char soundex_digit(char c) {
  switch (c) {
    case 'B': case 'F': case 'P': case 'V': return '1';
    case 'C': case 'G': case 'J': case 'K': case 'Q': case 'S': case 'X': case 'Z': return '2';
    case 'D': case 'T': return '3';
    case 'L': return '4';
    case 'M': case 'N': return '5';
    case 'R': return '6';
    default: return 0;
  }
}

// The first two characters as they are (upper case), then a digit for each further consonant
// while the 5 positions last; repeated codes are kept. A one-character argument gives its
// terminating zero byte as the second character.
void soundex(Evaluation& e, ValueSlot* a) {
  constexpr int kCodeLength = 5;
  const int length = a[0].length;
  if (!e.reserve(a[0], std::max(length + 1, kCodeLength))) return;
  a[0].data[length] = '\0';
  upper(e, a);
  char code[kCodeLength] = {'0', '0', '0', '0', '0'};
  code[0] = length > 0 ? a[0].data[0] : '\0';
  code[1] = length > 0 ? a[0].data[1] : '\0';
  int next = 2;
  for (int i = 2; i < length && next < kCodeLength; ++i) {
    if (const char digit = soundex_digit(a[0].data[i])) code[next++] = digit;
  }
  set_text(e, a[0], code, kCodeLength);
}

}  // namespace

void add_text_handlers(HandlerTable& t) {
  entry(t, Handler::kSubstr) = substr;
  entry(t, Handler::kLeft) = left;
  entry(t, Handler::kRight) = right;
  entry(t, Handler::kTrim) = trim;
  entry(t, Handler::kAlltrim) = alltrim;
  entry(t, Handler::kUpper) = upper;
  entry(t, Handler::kVal) = val;
  entry(t, Handler::kLen) = len;
  entry(t, Handler::kSpace) = space;
  entry(t, Handler::kDescend) = descend;
  entry(t, Handler::kSoundex) = soundex;
}

}  // namespace kordin::expr
