// Index keys from expression values: keys are text that sorts the way the values do.
#pragma once

#include <cstdint>

namespace kordin::expr {

// A numeric key is this long: 14 integer digits, a point, 2 decimals.
inline constexpr int kNumericKeyLength = 17;

// The key of a number: its magnitude rounded to 2 decimals as 00000000000001.50 (17 `*` when
// the integer part needs more than 14 digits); for a negative value every character c becomes
// 92 - c, so negative keys sort below positive ones and in reverse order of magnitude.
void numeric_key(double value, char* out17);

// The key of a numeric field's text, in place: spaces and '-' become '0', and when there was
// a '-' every character c becomes 92 - c.
void numeric_text_key(char* text, int length);

// As evaluate_expression, then the result turned into key text: a number by numeric_key
// (type n), a numeric field's text by numeric_text_key, a day number into CCYYMMDD (type D);
// character, date text and logical results stay as they are. Null after one error.
const char* evaluate_for_key(const uint8_t* block);

// Whether the key of `block` is nothing but the bytes of one character field of the work area
// at `area`, as they stand in its record buffer (what evaluate_for_key gives for it); then
// `offset` and `length` say where in the record. An index build copies such keys straight
// from the records it reads.
bool plain_field_key(const uint8_t* block, int area, int& offset, int& length);

}  // namespace kordin::expr
