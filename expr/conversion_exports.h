/* Kordin: date and number conversions that need no table. Compiles as C99 and as C++.
 * (These declarations join include/kordin.h.) */
#ifndef KORDIN_CONVERSION_EXPORTS_H
#define KORDIN_CONVERSION_EXPORTS_H

#include "kordin_types.h"

/* ---- dates and conversions ---- */

/* The date CCYYMMDD (a shorter text is padded with blanks) laid out by `format`: runs of C, Y,
 * M and D take the century, year, month and day digits, three or more M the month's name,
 * other characters stay. Returns a pointer to an engine buffer of 130 bytes that the next call
 * overwrites; formats longer than 129 characters are cut. */
KORDIN_API KDSTR VBFORMATDATE(const char *date8, const char *format);

/* The integer at the start of the first `length` characters of `text` (at most 127): leading
 * white space, an optional sign, decimal digits. 0 when there is none; a value beyond 32 bits
 * gives INT32_MAX or INT32_MIN. */
KORDIN_API int32_t KDCHRTOINT(const char *text, int16_t length);

/* `value` as decimal digits in |count| bytes of `buffer`, no terminator: count > 0 right-aligned
 * with blanks and a leading '-', count < 0 zero-padded (a negative value gives asterisks);
 * asterisks when it does not fit. Returns the buffer. */
KORDIN_API KDSTR KDLONGTOCHR(int32_t value, char *buffer, int16_t count);

/* Cuts trailing blanks and zero bytes of the text in the first `count` bytes of `buffer`; a
 * buffer without a zero byte is first terminated at its last byte. */
KORDIN_API void KDBTRIM(char *buffer, int16_t count);

#endif
